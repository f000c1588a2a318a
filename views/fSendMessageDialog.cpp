/*
 * Sends a message to a list of people by e-mail, SMS or both and reports how many went out.
 * TMessageDialogBase owns the recipient grid, the text fields and both sending loops;
 * TSendMessageDialog fills the grid, from objects handed in before it is shown or from its filter,
 * and supplies the mail texts. The grid is the shared state: a row keeps a pointer to its object
 * and yes or no cells, which counting, greying and sending read. A click on Send runs
 * CountReceivers, the confirmation and RunSending, whose loops need the progress dialog created by
 * SendButtonClick.
 */
#include "views/fSendMessageDialog.h"

#include "controls/MarletProgressDialog.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "foundation/TesmarPaths.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Texte.h"
#include "remote/MarletSMSBroker.h"
#include "remote/MarletSmtp.h"
#include "remote/fSMSStatusDialog.h"
#include "remote/uEmailUtils.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"
#include "views/uOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace fSendMessageDialog_ {
MARLET_RESOURCESTRING(SSendCaption, "Mitteilung senden");
MARLET_RESOURCESTRING(SColName, "Name");
MARLET_RESOURCESTRING(SColEmail, "E-Mail");
MARLET_RESOURCESTRING(SColSMS, "SMS");
MARLET_RESOURCESTRING(SJa, "Ja");
MARLET_RESOURCESTRING(SNein, "Nein");
MARLET_RESOURCESTRING(SBetreff, "Betreff:");
MARLET_RESOURCESTRING(SNachricht, "Nachricht:");
MARLET_RESOURCESTRING(SEmailSenden, "E-Mail senden");
MARLET_RESOURCESTRING(SSMSSenden, "SMS senden");
MARLET_RESOURCESTRING(SZeichenUebrig, "Noch %d Zeichen übrig");
MARLET_RESOURCESTRING(SSenden, "Senden");
MARLET_RESOURCESTRING(SAbbrechen, "Abbrechen");
MARLET_RESOURCESTRING(SNamensvorlage, "Namensvorlage");
MARLET_RESOURCESTRING(SNoNamePatternEditor, "Der Editor für Namensvorlagen ist nicht verfügbar.");
MARLET_RESOURCESTRING(SClear, "Betreff und Nachricht löschen");
MARLET_RESOURCESTRING(SFilter, "Empfänger filtern");
MARLET_RESOURCESTRING(SEmpfaenger, "Empfänger:");
MARLET_RESOURCESTRING(SAlleLehrer, "Alle Lehrer");
MARLET_RESOURCESTRING(SAlleSchueler, "Alle Schüler");
MARLET_RESOURCESTRING(SAlleKlassenleiter, "Alle Klassenleiter");
MARLET_RESOURCESTRING(SAlleKlassenschueler, "Alle Klassenschüler");
MARLET_RESOURCESTRING(SAlleKlassenlehrer, "Alle Klassenlehrer");
MARLET_RESOURCESTRING(SAlleTeammitglieder, "Alle Teammitglieder");
MARLET_RESOURCESTRING(SAlleAnwesendenSchueler, "Alle anwesenden Schüler");
MARLET_RESOURCESTRING(SAlleAnwesendenLehrer, "Alle anwesenden Lehrer");
MARLET_RESOURCESTRING(SDerStufe, "der Stufe");
MARLET_RESOURCESTRING(SDesTeams, "des Teams");
MARLET_RESOURCESTRING(SDerKlasse, "der Klasse");
MARLET_RESOURCESTRING(SBestaetigen, "Bestätigen");
MARLET_RESOURCESTRING(SHinweis, "Hinweis");
MARLET_RESOURCESTRING(SSMSAuth, "SMS Gateway Authentifizierung...");
MARLET_RESOURCESTRING(SSMSSendTitle, "SMS senden...");
MARLET_RESOURCESTRING(SEmailSendTitle, "E-Mails senden...");
MARLET_RESOURCESTRING(SGesendetCaption, "Mitteilung(en) gesendet");

// Both globals are shared by all dialogs of the process and are changed through the static setters
// of the two classes.
QString gProductWebAddress = QStringLiteral("https://www.tesmar.example");
TSendMessageDialog::TNamePatternEditor gNamePatternEditor;

// Column numbers of the recipient grid, in the order of its header labels. The grid is created
// with exactly five columns, so a new entry needs a new label and a higher column count. colData
// carries the object pointer and is hidden, as is colWo at first.
enum { colData, colName, colEmail, colSMS, colWo };

TZETPlan* MessagePlan()
{
    return GetPlan();
}

void ShowSendMsgBoxError(const QStringList& ALines)
{
    TMarletMsgBox box;
    box.Caption = platform::ResStr(SHinweis);
    box.Icon = TMarletMsgBoxIcon::mbiError;
    box.Buttons = TMarletMsgBoxBtns::mbbOK;
    box.SetMsgText(ALines);
    box.Execute();
}

void ShowSMTPConnectionError()
{
    ShowSendMsgBoxError({QStringLiteral("Keine SMTP-Verbindung vorhanden. "), QString(),
                         QStringLiteral("Die SMTP-Verbindungsdetails sind unvollständig."),
                         QStringLiteral("Sie müssen im Optionen-Dialogfenster unter \"E-Mail\" "
                                        "die Verbindungsdetails vollständig ausfüllen.")});
}

void ShowSMSConnectionError()
{
    ShowSendMsgBoxError({QStringLiteral("Keine SMS-Verbindung vorhanden. "), QString(),
                         QStringLiteral("Die SMS-Verbindungsdetails sind unvollständig."),
                         QStringLiteral("Sie müssen im Optionen-Dialogfenster unter \"SMS-Mitteilungen\" "
                                        "die Verbindungsdetails vollständig ausfüllen. ")});
}

// The two %d in the text are filled in the order of the values passed to Execute, e-mail first and
// SMS second; keep both in step when rewording.
bool ConfirmSending(const TMessageDialogBase::TCounts& ACounts)
{
    TMarletMsgBox box;
    box.Caption = platform::ResStr(SBestaetigen);
    box.Icon = TMarletMsgBoxIcon::mbiInformation;
    box.Buttons = TMarletMsgBoxBtns::mbbYesNo;
    box.DefaultButton = 1;
    box.SetMsgText({QStringLiteral("Es sind für das Senden vorbereitet:"), QString(),
                    QStringLiteral("%d E-Mail-Nachricht(en) und"), QStringLiteral("%d SMS-Nachricht(en) "), QString(),
                    QStringLiteral("Wollen Sie die Nachricht(en) wirklich senden?")});
    return box.Execute({ACounts.Email, ACounts.SMS}) == TMarletMsgBoxResult::mbrYes;
}

// Only teachers and pupils have a number here. For other objects, and for null if DataCast finds
// nothing in it, the result is empty, which AddRow shows as no SMS.
QString ObjectPhone(const TZETDataObject* AObject)
{
    if (const auto* l = DataCast<TZETLehrer>(AObject))
        return l->Telefon();
    if (const auto* s = DataCast<TZETSchueler>(AObject))
        return s->Telefon();
    return QString();
}

// Lets the progress window repaint and react while a sending loop blocks the main thread. It is
// called once per row and is also handed to SendEmail as a callback.
void ProcessPending()
{
    QCoreApplication::processEvents();
}

// The progress window of one run: started from 0 of ATotal, stopped at the
// end on every path.
class ProgressRun
{
public:
    // The counters are set before Start, so the window does not open with the figures of the
    // previous run. The dialog is only borrowed and has to outlive this object, which is why
    // SendButtonClick releases it after RunSending has returned or unwound.
    explicit ProgressRun(TMarletProgressDialog* AProgress, int64_t ATotal) : FProgress(AProgress)
    {
        FProgress->SetCompleted(0);
        FProgress->SetTotal(ATotal);
        FProgress->Start();
    }
    ~ProgressRun() { FProgress->Stop(); }
    ProgressRun(const ProgressRun&) = delete;
    ProgressRun& operator=(const ProgressRun&) = delete;

private:
    TMarletProgressDialog* FProgress;
};

} // namespace fSendMessageDialog_

// ---------------------------------------------------------------------------

TMessageDialogBase::TMessageDialogBase(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fSendMessageDialog_;
    // The storage has to be set here in the base, because derived constructors already read their
    // stored values through Storage().
    SetStorage(ShellStorage());
    SetStorePlacement(true);
    FSendToGrid = new QTableWidget(0, 5, this);
    FSendToGrid->setObjectName(QStringLiteral("SendToGrid"));
    FSendToGrid->setHorizontalHeaderLabels(
        {QString(), platform::ResStr(SColName), platform::ResStr(SColEmail), platform::ResStr(SColSMS), QString()});
    FSendToGrid->setColumnHidden(colData, true);
    FSendToGrid->setColumnHidden(colWo, true);
    FSendToGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FSendToGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FSendToGrid->setSelectionMode(QAbstractItemView::SingleSelection);
    FSendToGrid->verticalHeader()->hide();
    FSendToGrid->horizontalHeader()->setSectionsMovable(false);
    FSendToGrid->horizontalHeader()->setStretchLastSection(true);
    FSendToGrid->setColumnWidth(colName, 220);
    FSendToGrid->setColumnWidth(colEmail, 60);
    FSendToGrid->setColumnWidth(colSMS, 60);
    // The current row may be exempt from greying, so moving to another row changes the colour of
    // both the old and the new one.
    connect(FSendToGrid, &QTableWidget::currentCellChanged, this, [this] { PaintRows(); });

    FBetreffEdit = new QLineEdit(this);
    FBetreffEdit->setObjectName(QStringLiteral("BetreffEdit"));
    FMessageEdit = new QPlainTextEdit(this);
    FMessageEdit->setObjectName(QStringLiteral("MessageEdit"));
    FEmailCheckBox = new QCheckBox(platform::ResStr(SEmailSenden), this);
    FEmailCheckBox->setObjectName(QStringLiteral("EmailCheckBox"));
    FEmailCheckBox->setChecked(true);
    FSMSCheckBox = new QCheckBox(platform::ResStr(SSMSSenden), this);
    FSMSCheckBox->setObjectName(QStringLiteral("SMSCheckBox"));
    FSMSCheckBox->setChecked(true);
    FLblZeichenUebrig = new QLabel(this);
    FLblZeichenUebrig->setObjectName(QStringLiteral("lblZeichenUebrig"));
    FSendButton = new QPushButton(platform::ResStr(SSenden), this);
    FSendButton->setObjectName(QStringLiteral("SendButton"));
    FSendButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SAbbrechen), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));

    // The SMS carries the prefix in front of the text.
    FMaxLength = std::max<int32_t>(0, 159 - int32_t(GetOptions() ? GetOptions()->SMSPraefix().size() : 0));
    // The text is cut first and the controls are refreshed afterwards, so the counter shows the
    // length that is really left in the field. With a prefix of 9 characters the limit is 150: a
    // text of 30 leaves 120.
    connect(FMessageEdit, &QPlainTextEdit::textChanged, this, [this] {
        LimitMessage();
        UpdateControls();
    });
    connect(FEmailCheckBox, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(FSMSCheckBox, &QCheckBox::toggled, this, [this] { UpdateControls(); });
    connect(FSendButton, &QPushButton::clicked, this, [this] { SendButtonClick(); });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
}

TMessageDialogBase::~TMessageDialogBase() = default;

// FooterLine reads the address anew for each mail, so a change also shows in dialogs that are
// already open.
void TMessageDialogBase::SetProductWebAddress(const QString& AValue)
{
    fSendMessageDialog_::gProductWebAddress = AValue;
}

QString TMessageDialogBase::FooterLine()
{
    return QStringLiteral("CREATED BY Tesmar | ") + fSendMessageDialog_::gProductWebAddress;
}

// Cuts the message to FMaxLength, whichever check boxes are ticked. With a limit of 150, a pasted
// text that reaches 160 loses its last 10 characters, even if the paste went into the middle.
void TMessageDialogBase::LimitMessage()
{
    const QString text = FMessageEdit->toPlainText();
    if (text.size() <= FMaxLength)
        return;
    // setPlainText would fire textChanged and enter this method again. It also puts the caret at
    // the start, so the old position is taken beforehand, limited to the new length, and set again
    // below.
    const QSignalBlocker block(FMessageEdit);
    const int position = std::min<int>(FMessageEdit->textCursor().position(), FMaxLength);
    FMessageEdit->setPlainText(text.left(FMaxLength));
    QTextCursor cursor = FMessageEdit->textCursor();
    cursor.setPosition(position);
    FMessageEdit->setTextCursor(cursor);
}

int32_t TMessageDialogBase::ReceiverCount() const
{
    return FSendToGrid->rowCount();
}

// Gives null for a row without a data cell. The pointer was stored as a TZETDataObject* turned
// into void*, so it must be cast back to exactly that type. The grid does not own the object.
TZETDataObject* TMessageDialogBase::ReceiverObject(int32_t ARow) const
{
    const QTableWidgetItem* item = FSendToGrid->item(ARow, fSendMessageDialog_::colData);
    return item ? static_cast<TZETDataObject*>(item->data(Qt::UserRole).value<void*>()) : nullptr;
}

// The cell text is the only record of whether there is an address, so it is compared with the same
// resource string AddRow wrote. Rows of unknown objects have no cell, or an empty one from
// PaintRows, and count as no.
bool TMessageDialogBase::RowHasEmail(int32_t ARow) const
{
    const QTableWidgetItem* item = FSendToGrid->item(ARow, fSendMessageDialog_::colEmail);
    return item && item->text() == platform::ResStr(fSendMessageDialog_::SJa);
}

bool TMessageDialogBase::RowHasSMS(int32_t ARow) const
{
    const QTableWidgetItem* item = FSendToGrid->item(ARow, fSendMessageDialog_::colSMS);
    return item && item->text() == platform::ResStr(fSendMessageDialog_::SJa);
}

bool TMessageDialogBase::RowGetsSomething(int32_t ARow) const
{
    return (FEmailCheckBox->isChecked() && RowHasEmail(ARow)) || (FSMSCheckBox->isChecked() && RowHasSMS(ARow));
}

// Counts only what the ticked check boxes allow. A row with both addresses and both boxes ticked
// adds one to Email, one to SMS and one to Rows; with the SMS box off it adds to Email and Rows
// only. Rows is therefore 0 exactly when nothing would go out.
TMessageDialogBase::TCounts TMessageDialogBase::CountReceivers() const
{
    TCounts counts;
    const TZETDataObject* lastEmail = nullptr;
    for (int32_t row = 0; row < ReceiverCount(); ++row) {
        bool counted = false;
        if (FEmailCheckBox->isChecked() && RowHasEmail(row)) {
            // The same object twice in a row gets one e-mail.
            if (ReceiverObject(row) != lastEmail || !lastEmail)
                ++counts.Email;
            lastEmail = ReceiverObject(row);
            counted = true;
        }
        if (FSMSCheckBox->isChecked() && RowHasSMS(row)) {
            ++counts.SMS;
            counted = true;
        }
        if (counted)
            ++counts.Rows;
    }
    return counts;
}

// Appends a row whose yes or no cells are worked out once, at this moment; a later change of an
// address does not show until the rows are filled again. An object that is neither teacher nor
// pupil still gets a row and its pointer, but no name and no yes cells, so nothing is sent to it.
void TMessageDialogBase::AddRow(TZETDataObject* AObject, bool AWithRemark)
{
    using namespace fSendMessageDialog_;
    const int row = FSendToGrid->rowCount();
    FSendToGrid->insertRow(row);
    auto* data = new QTableWidgetItem;
    data->setData(Qt::UserRole, QVariant::fromValue(static_cast<void*>(AObject)));
    FSendToGrid->setItem(row, colData, data);
    QString name;
    QString email, phone;
    bool known = true;
    if (const auto* l = DataCast<TZETLehrer>(AObject)) {
        name = GetLehrerName(l, true);
        email = l->Email();
    } else if (const auto* s = DataCast<TZETSchueler>(AObject)) {
        name = GetSchuelerName(s, true);
        email = s->Email();
    } else {
        known = false;
    }
    phone = ObjectPhone(AObject);
    if (known) {
        FSendToGrid->setItem(row, colName, new QTableWidgetItem(name));
        FSendToGrid->setItem(row, colEmail,
                             new QTableWidgetItem(platform::ResStr(email.isEmpty() ? SNein : SJa)));
        FSendToGrid->setItem(row, colSMS, new QTableWidgetItem(platform::ResStr(phone.isEmpty() ? SNein : SJa)));
    }
    if (AWithRemark)
        FSendToGrid->setItem(row, colWo, new QTableWidgetItem);
}

// Derived classes create the outer layout, put their own controls in first and then call this for
// the common part. ASubjectExtras go to the right of the subject, AOptionExtra behind the check
// boxes; null leaves that place out.
void TMessageDialogBase::LayoutMessageControls(QVBoxLayout* ALayout, const QList<QWidget*>& ASubjectExtras,
                                               QWidget* AOptionExtra)
{
    using namespace fSendMessageDialog_;
    ALayout->addWidget(FSendToGrid, 1);
    auto* subject = new QHBoxLayout;
    // The labels name their fields (for screen readers, and Alt+key).
    auto* subjectLabel = new QLabel(platform::ResStr(SBetreff), this);
    subjectLabel->setBuddy(FBetreffEdit);
    subject->addWidget(subjectLabel);
    subject->addWidget(FBetreffEdit, 1);
    for (QWidget* extra : ASubjectExtras)
        subject->addWidget(extra);
    ALayout->addLayout(subject);
    auto* messageLabel = new QLabel(platform::ResStr(SNachricht), this);
    messageLabel->setBuddy(FMessageEdit);
    ALayout->addWidget(messageLabel);
    ALayout->addWidget(FMessageEdit);
    auto* options = new QHBoxLayout;
    options->addWidget(FEmailCheckBox);
    options->addWidget(FSMSCheckBox);
    if (AOptionExtra)
        options->addWidget(AOptionExtra);
    options->addStretch(1);
    options->addWidget(FLblZeichenUebrig);
    ALayout->addLayout(options);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(FSendButton);
    buttons->addWidget(FCancelButton);
    ALayout->addLayout(buttons);
}

void TMessageDialogBase::ClearRows()
{
    FSendToGrid->setRowCount(0);
}

// Greys the rows that get nothing under the present check boxes. The current row keeps its normal
// colour unless GreyFocusedRow() says otherwise. UpdateControls calls this too, because ticking a
// box can change every row.
void TMessageDialogBase::PaintRows()
{
    const QBrush grey(palette().color(QPalette::Midlight));
    for (int32_t row = 0; row < ReceiverCount(); ++row) {
        const bool focused = row == FSendToGrid->currentRow();
        const bool greyed = !RowGetsSomething(row) && (GreyFocusedRow() || !focused);
        for (int col = 0; col < FSendToGrid->columnCount(); ++col) {
            QTableWidgetItem* item = FSendToGrid->item(row, col);
            // A background needs an item to sit on, and AddRow leaves some cells without one. The
            // empty item created here reads as no in RowHasEmail and RowHasSMS.
            if (!item) {
                item = new QTableWidgetItem;
                FSendToGrid->setItem(row, col, item);
            }
            // An empty brush takes an earlier grey away again, so a row recovers when it becomes
            // reachable.
            item->setBackground(greyed ? grey : QBrush());
        }
    }
}

// Send needs a text and at least one recipient on a ticked channel; a subject is not required.
void TMessageDialogBase::UpdateControls()
{
    using namespace fSendMessageDialog_;
    const TCounts counts = CountReceivers();
    const bool hasText = !FMessageEdit->toPlainText().isEmpty();
    FSendButton->setEnabled(hasText && ((counts.SMS > 0 && FSMSCheckBox->isChecked()) ||
                                        (counts.Email > 0 && FEmailCheckBox->isChecked())));
    FLblZeichenUebrig->setText(
        platform::FormatTemplate(platform::ResStr(SZeichenUebrig),
                                 {FMaxLength - int32_t(FMessageEdit->toPlainText().size())}));
    PaintRows();
}

// Asks for confirmation, sends, and closes with mrOk only if RunSending returned normally. After
// an exception the dialog stays open with its text and recipients, though messages sent before the
// failure are already out.
void TMessageDialogBase::SendButtonClick()
{
    const TCounts counts = CountReceivers();
    if (counts.Rows == 0)
        return;
    if (!fSendMessageDialog_::ConfirmSending(counts))
        return;
    try {
        // The sending loops use this object without a null check, so it must exist before
        // RunSending. Both handlers release it before showing the error, so that the progress
        // window is gone when the message appears.
        FProgressDialog = std::make_unique<TMarletProgressDialog>(nullptr);
        RunSending(counts);
        FProgressDialog.reset();
    } catch (const EMarletException& error) {
        FProgressDialog.reset();
        ShowErrorMessage(error.Message());
        return;
    } catch (const std::exception& error) {
        FProgressDialog.reset();
        ShowErrorMessage(QString::fromLocal8Bit(error.what()));
        return;
    }
    SetModalResult(mrOk);
}

// Sends one SMS per row that has a number and returns how many were handed to the broker. It does
// not look at the check box; RunSending does that. Without an account it reports the problem and
// returns 0 instead of throwing, so the caller carries on, for example with the e-mails.
int32_t TMessageDialogBase::SendSMSMessages(bool AWithRecipientNames)
{
    using namespace fSendMessageDialog_;
    if (ReceiverCount() == 0)
        return 0;
    const TTesmarOptions* options = GetOptions();
    // Refused only when both values are empty; one of them is enough to go on to the gateway.
    if (options->SMSUserName().isEmpty() && options->SMSPassword().isEmpty()) {
        ShowSMSConnectionError();
        return 0;
    }
    const TSMSAccount account = SMSAccountFromOptions();
    TMarletSMSBroker broker;
    broker.ApiID = account.ApiID;
    broker.Username = account.Username;
    broker.Password = account.Password;
    broker.Sender = account.Sender;
    broker.LogFileName = account.LogFileName;
    broker.BaseUrl = account.BaseUrl;
    // Loading stands outside the try block below: if it fails, SaveMessages is not reached and the
    // message file is not written.
    broker.LoadMessages();
    TMarletProgressDialog* progress = FProgressDialog.get();
    progress->SetLine1(platform::ResStr(SSMSAuth));
    int32_t count = 0;
    try {
        // Lives inside the try block, so an exception stops the progress window before the handler
        // starts saving.
        const ProgressRun run(progress, ReceiverCount());
        broker.Authenticate();
        progress->SetTitle(platform::ResStr(SSMSSendTitle));
        for (int32_t row = 0; row < ReceiverCount(); ++row) {
            // Rows without a number advance the bar as well, because the total is the number of
            // rows and not the number of messages.
            progress->SetCompleted(progress->Completed() + 1);
            ProcessPending();
            if (!RowHasSMS(row))
                continue;
            TZETDataObject* object = ReceiverObject(row);
            progress->SetLine1(GetObjektAnzeigetext(object, false));
            QString number;
            NormalizeSMSNumber(ObjectPhone(object), number);
            // The prefix is added here and not shown in the field. FMaxLength already leaves room
            // for it, so prefix and text together stay within 159 characters as long as the prefix
            // itself does and has not changed since the dialog was created.
            const QString text = options->SMSPraefix() + FMessageEdit->toPlainText();
            if (AWithRecipientNames)
                broker.SendMessage(number, GetObjektAnzeigetext(object, true), GetObjektArtText(object), text);
            else
                broker.SendMessage(number, QString(), QString(), text);
            ++count;
        }
    } catch (...) {
        // What was sent before the error stays in the SMS message file; the
        // sending error is the one the user sees.
        try {
            broker.SaveMessages();
        } catch (...) {
        }
        // The inner handler has ended by now, so this passes on the sending error and not one from
        // SaveMessages.
        throw;
    }
    broker.SaveMessages();
    return count;
}

// The names do not match one to one: ApiID is filled from the option SMSPassword, while Password
// comes from SMSGatewayPasswordSetting().
TSMSAccount SMSAccountFromOptions()
{
    const TTesmarOptions* options = GetOptions();
    TSMSAccount account;
    account.ApiID = options->SMSPassword();
    account.Username = options->SMSUserName();
    account.Password = SMSGatewayPasswordSetting();
    account.Sender = options->SMSAbsender();
    account.LogFileName = ::SMSFile();
    account.BaseUrl = SMSGatewayUrlSetting();
    return account;
}

TMarletSmtpAccount SMTPAccountFromOptions()
{
    const TTesmarOptions* options = GetOptions();
    TMarletSmtpAccount account;
    account.Server = options->SMTPServer();
    account.Port = options->SMTPPort();
    // The TLS switch outranks the mode: when it is off the connection is plain, whatever
    // SMTPSSLMode says. With TLS on, any mode other than sslImplicit means STARTTLS.
    if (!options->SMTPTLS())
        account.Security = TMarletSmtpSecurity::scNone;
    else if (options->SMTPSSLMode() == TZETSMTPSSLMode::sslImplicit)
        account.Security = TMarletSmtpSecurity::scImplicit;
    else
        account.Security = TMarletSmtpSecurity::scStartTls;
    account.UserName = options->SMTPUsername();
    account.Password = options->SMTPPassword();
    account.Sender = options->SMTPSender();
    return account;
}

// Sends one mail per row with an address and returns their number. ALines and ASubject are called
// anew for each recipient, so the text can be personal. An exception ends the loop at that row;
// the earlier mails are out, and the count is lost to the caller.
int32_t TMessageDialogBase::SendEmails(bool ANeedLogin, const std::function<QStringList(TZETDataObject*)>& ALines,
                                       const std::function<QString(TZETDataObject*)>& ASubject)
{
    using namespace fSendMessageDialog_;
    const TTesmarOptions* options = GetOptions();
    // Server and sender are required in any case, user name and password only when the caller asks
    // for a login. A missing value is reported to the user and gives 0, not an exception.
    if (options->SMTPServer().isEmpty() || options->SMTPSender().isEmpty() ||
        (ANeedLogin && (options->SMTPUsername().isEmpty() || options->SMTPPassword().isEmpty()))) {
        ShowSMTPConnectionError();
        return 0;
    }
    const TMarletSmtpAccount account = SMTPAccountFromOptions();
    TMarletProgressDialog* progress = FProgressDialog.get();
    const ProgressRun run(progress, ReceiverCount());
    progress->SetTitle(platform::ResStr(SEmailSendTitle));
    if (ReceiverCount() > 0)
        progress->SetLine1(platform::ResStr(SEmailSendTitle));
    int32_t count = 0;
    for (int32_t row = 0; row < ReceiverCount(); ++row) {
        progress->SetCompleted(progress->Completed() + 1);
        ProcessPending();
        if (!RowHasEmail(row))
            continue;
        TZETDataObject* object = ReceiverObject(row);
        progress->SetLine1(GetObjektAnzeigetext(object, false));
        SendEmail(account, GetEmailAddress(object), ASubject(object), ALines(object), &ProcessPending);
        ++count;
    }
    return count;
}

// The check boxes keep their present state as the default when nothing is stored. They sit under
// the dialog's storage key, the column layout under a key of its own, as Base64 text of the header
// state.
void TMessageDialogBase::LoadStoredControls(const QString& ALayoutKey)
{
    TMarletStorage* storage = Storage();
    if (!storage)
        return;
    const QString key = StorageKey();
    FEmailCheckBox->setChecked(storage->ReadBoolean(key, QStringLiteral("EmailCheckBox"), FEmailCheckBox->isChecked()));
    FSMSCheckBox->setChecked(storage->ReadBoolean(key, QStringLiteral("SMSCheckBox"), FSMSCheckBox->isChecked()));
    const QString layout = storage->ReadString(ALayoutKey, QStringLiteral("Columns"), QString());
    if (!layout.isEmpty())
        FSendToGrid->horizontalHeader()->restoreState(QByteArray::fromBase64(layout.toLatin1()));
    // The restored header state also carries which columns are hidden, so the pointer column is
    // hidden again in case an old layout shows it.
    FSendToGrid->setColumnHidden(fSendMessageDialog_::colData, true);
}

void TMessageDialogBase::SaveStoredControls(const QString& ALayoutKey)
{
    TMarletStorage* storage = Storage();
    if (!storage)
        return;
    const QString key = StorageKey();
    storage->WriteBoolean(key, QStringLiteral("EmailCheckBox"), FEmailCheckBox->isChecked());
    storage->WriteBoolean(key, QStringLiteral("SMSCheckBox"), FSMSCheckBox->isChecked());
    storage->WriteString(ALayoutKey, QStringLiteral("Columns"),
                         QString::fromLatin1(FSendToGrid->horizontalHeader()->saveState().toBase64()));
}

// Runs Activate on every showing, not just the first; derived classes must guard what may happen
// only once.
void TMessageDialogBase::showEvent(QShowEvent* AEvent)
{
    TAbstractDialog::showEvent(AEvent);
    Activate();
}

// ---------------------------------------------------------------------------

namespace fSendMessageDialog_ {
const char* const SendLayoutKey = "SendMessageDialog\\SentToGrid16";
}

// The filter signals are connected last, so filling the boxes and restoring values does not start
// a search for recipients. The signals of the base are already live.
TSendMessageDialog::TSendMessageDialog(QWidget* AOwner) : TMessageDialogBase(AOwner)
{
    using namespace fSendMessageDialog_;
    setObjectName(QStringLiteral("SendMessageDialog"));
    setWindowTitle(platform::ResStr(SSendCaption));
    SetStorageKey(QStringLiteral("SendSMSDialog"));
    resize(560, 620);

    FFilterGroupBox = new QGroupBox(platform::ResStr(SFilter), this);
    FFilterGroupBox->setObjectName(QStringLiteral("FilterGroupBox"));
    FAuswahlComboBox = new QComboBox(FFilterGroupBox);
    FAuswahlComboBox->setObjectName(QStringLiteral("AuswahlComboBox"));
    // The order of the entries here and in the second box must match the au and de constants,
    // since the code compares currentIndex() with them.
    for (const platform::ResString* text : {&SAlleLehrer, &SAlleSchueler, &SAlleKlassenleiter, &SAlleKlassenschueler,
                                            &SAlleKlassenlehrer, &SAlleTeammitglieder, &SAlleAnwesendenSchueler,
                                            &SAlleAnwesendenLehrer})
        FAuswahlComboBox->addItem(platform::ResStr(*text));
    FDetails1ComboBox = new QComboBox(FFilterGroupBox);
    FDetails1ComboBox->setObjectName(QStringLiteral("Details1ComboBox"));
    for (const platform::ResString* text : {&SDerStufe, &SDesTeams, &SDerKlasse})
        FDetails1ComboBox->addItem(platform::ResStr(*text));
    // No detail is chosen at first, which MatchesFilter takes as no restriction.
    FDetails1ComboBox->setCurrentIndex(-1);
    FDetails1ComboBox->installEventFilter(this);
    FStufeEdit = new QSpinBox(FFilterGroupBox);
    FStufeEdit->setObjectName(QStringLiteral("StufeEdit"));
    FStufeEdit->setRange(0, 99);
    FStammobjektComboBox = new QComboBox(FFilterGroupBox);
    FStammobjektComboBox->setObjectName(QStringLiteral("StammobjektComboBox"));
    auto* filter = new QGridLayout(FFilterGroupBox);
    filter->addWidget(new QLabel(platform::ResStr(SEmpfaenger), FFilterGroupBox), 0, 0);
    filter->addWidget(FAuswahlComboBox, 0, 1, 1, 3);
    filter->addWidget(FDetails1ComboBox, 1, 1);
    filter->addWidget(FStufeEdit, 1, 2);
    filter->addWidget(FStammobjektComboBox, 1, 3);

    FMessageParamsButton = new QToolButton(this);
    FMessageParamsButton->setObjectName(QStringLiteral("MessageParamsButton"));
    FMessageParamsButton->setText(QStringLiteral("{}"));
    FMessageParamsButton->setToolTip(platform::ResStr(SNamensvorlage));
    FClearButton = new QToolButton(this);
    FClearButton->setObjectName(QStringLiteral("ClearButton"));
    FClearButton->setText(QStringLiteral("×"));
    FClearButton->setToolTip(platform::ResStr(SClear));

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(FFilterGroupBox);
    LayoutMessageControls(layout, {FMessageParamsButton, FClearButton}, nullptr);

    // Stored values: subject, message, check boxes, the team or class.
    if (TMarletStorage* storage = Storage()) {
        const QString key = StorageKey();
        FBetreffEdit->setText(storage->ReadString(key, QStringLiteral("BetreffEdit"), QString()));
        // This fires textChanged, so LimitMessage cuts a stored message that no longer fits, for
        // instance after the SMS prefix has grown.
        FMessageEdit->setPlainText(storage->ReadString(key, QStringLiteral("MessageEdit"), QString()));
        FStoredStammobjekt = storage->ReadInteger(key, QStringLiteral("AuswahlComboBox"), -1);
    }
    LoadStoredControls(QString::fromLatin1(SendLayoutKey));

    // Decided once per dialog: the editor has to be registered through SetNamePatternEditor before
    // the dialog is created, or the button stays disabled.
    if (!gNamePatternEditor) {
        FMessageParamsButton->setEnabled(false);
        FMessageParamsButton->setToolTip(platform::ResStr(SNoNamePatternEditor));
    }
    connect(FMessageParamsButton, &QToolButton::clicked, this, [this] { MessageParamsButtonClick(); });
    connect(FClearButton, &QToolButton::clicked, this, [this] { ClearButtonClick(); });
    connect(FAuswahlComboBox, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });
    connect(FDetails1ComboBox, &QComboBox::currentIndexChanged, this, [this] {
        // The team or class list must be rebuilt before FilterChanged runs, because that reads the
        // chosen entry from it.
        if (!FFilterGroupBox->isHidden())
            FillStammobjekte();
        FilterChanged();
    });
    connect(FStufeEdit, &QSpinBox::valueChanged, this, [this] { FilterChanged(); });
    connect(FStammobjektComboBox, &QComboBox::currentIndexChanged, this, [this] { FilterChanged(); });
}

// Stores the inputs however the dialog ended, cancel included. The child widgets still exist here,
// as they are destroyed only later by the QObject base.
TSendMessageDialog::~TSendMessageDialog()
{
    if (TMarletStorage* storage = Storage()) {
        const QString key = StorageKey();
        storage->WriteString(key, QStringLiteral("BetreffEdit"), FBetreffEdit->text());
        storage->WriteString(key, QStringLiteral("MessageEdit"), FMessageEdit->toPlainText());
        // Despite its name, this key holds the index in the team or class box and not the kind of
        // recipients; the constructor reads it back into FStoredStammobjekt.
        storage->WriteInteger(key, QStringLiteral("AuswahlComboBox"), FStammobjektComboBox->currentIndex());
    }
    SaveStoredControls(QString::fromLatin1(fSendMessageDialog_::SendLayoutKey));
}

void TSendMessageDialog::SetNamePatternEditor(TNamePatternEditor AEditor)
{
    fSendMessageDialog_::gNamePatternEditor = std::move(AEditor);
}

// Keeps the grid and FPrintObjects in step. Duplicates are not refused here; callers that may meet
// the same person twice ask InPrintObjects first.
void TSendMessageDialog::AddReceiver(TZETDataObject* S)
{
    AddRow(S);
    FPrintObjects.append(S);
}

void TSendMessageDialog::Activate()
{
    // Decided once: recipients handed in hide the filter, else the filter
    // fills the grid (later activations, after a message box, keep it).
    if (!FActivated) {
        FActivated = true;
        if (ReceiverCount() > 0)
            FFilterGroupBox->hide();
        else
            FillReceivers();
    }
    // Needed after filling, because FillReceivers itself refreshes neither the Send button nor the
    // grey rows.
    UpdateControls();
}

// Team members only make sense with a team, so that choice forces the second box to it. The
// blocker keeps FilterChanged from running in the middle, but also suppresses the list refill the
// signal would bring; hence the direct call of FillStammobjekte.
void TSendMessageDialog::UpdateControls()
{
    if (FAuswahlComboBox->currentIndex() == auTeammitglieder && FDetails1ComboBox->currentIndex() != deTeam) {
        const QSignalBlocker block(FDetails1ComboBox);
        FDetails1ComboBox->setCurrentIndex(deTeam);
        FillStammobjekte();
    }
    const int details = FDetails1ComboBox->currentIndex();
    FStammobjektComboBox->setEnabled(details == deTeam || details == deKlasse);
    FStufeEdit->setEnabled(details == deStufe);
    TMessageDialogBase::UpdateControls();
}

// Reacts to each change in the filter boxes. Once the filter is hidden, the recipients handed in
// stay as they are and only the controls are refreshed. The box is forced to the team before
// filling, since FillReceivers reads both.
void TSendMessageDialog::FilterChanged()
{
    if (FFilling)
        return;
    if (!FFilterGroupBox->isHidden()) {
        if (FAuswahlComboBox->currentIndex() == auTeammitglieder && FDetails1ComboBox->currentIndex() != deTeam) {
            const QSignalBlocker block(FDetails1ComboBox);
            FDetails1ComboBox->setCurrentIndex(deTeam);
            FillStammobjekte();
        }
        FillReceivers();
    }
    UpdateControls();
}

// Fills the box with teams or classes according to the second box; any other detail leaves it
// empty. Signals are blocked, so callers have to refill the recipients themselves.
void TSendMessageDialog::FillStammobjekte()
{
    const QSignalBlocker block(FStammobjektComboBox);
    FStammobjektComboBox->clear();
    TZETPlan* plan = fSendMessageDialog_::MessagePlan();
    if (!plan)
        return;
    const TMarletDataList* list = nullptr;
    if (FDetails1ComboBox->currentIndex() == deTeam)
        list = plan->Teams();
    else if (FDetails1ComboBox->currentIndex() == deKlasse)
        list = plan->Klassen();
    if (list)
        for (int32_t i = 0; i < list->Count(); ++i)
            FStammobjektComboBox->addItem(GetKuerzel(DataCast<TZETDataObject>(list->Item(i))),
                                          QVariant::fromValue(static_cast<void*>(list->Item(i))));
    // The stored choice once, at the first filling with items.
    const int stored = std::exchange(FStoredStammobjekt, -1);
    // Adding to an empty box selects its first entry, so the choice is always set explicitly. A
    // stored index of 4 with only 3 entries gives -1, no choice. The exchange above has reset the
    // stored value, so later fillings start without a choice too.
    FStammobjektComboBox->setCurrentIndex(stored < FStammobjektComboBox->count() ? stored : -1);
}

// Delete takes the detail away again, which the box offers no entry for. The change signal then
// empties the team or class list and refills the recipients without restriction; for team members
// FilterChanged puts the team back at once.
bool TSendMessageDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FDetails1ComboBox && AEvent->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Delete) {
        FDetails1ComboBox->setCurrentIndex(-1);
        return true;
    }
    return TMessageDialogBase::eventFilter(AWatched, AEvent);
}

TZETDataObject* TSendMessageDialog::ChosenStammobjekt() const
{
    if (FStammobjektComboBox->currentIndex() < 0)
        return nullptr;
    return static_cast<TZETDataObject*>(FStammobjektComboBox->currentData().value<void*>());
}

// Tests one object against the second filter box. No detail lets everything through, whereas a
// team or class detail without a chosen entry lets nothing through.
bool TSendMessageDialog::MatchesFilter(const TZETDataObject* O) const
{
    switch (FDetails1ComboBox->currentIndex()) {
    case deStufe: {
        const int stufe = FStufeEdit->value();
        // Level 0 means no restriction. For 7, a pupil whose class has level 7 matches directly;
        // everyone else, teachers included, is left to IstInStufe.
        if (stufe == 0)
            return true;
        if (const auto* s = DataCast<TZETSchueler>(O))
            if (s->Klasse() && s->Klasse()->Stufe() == stufe)
                return true;
        return IstInStufe(O, stufe);
    }
    case deTeam: {
        const auto* team = DataCast<TZETTeam>(ChosenStammobjekt());
        return team && GehoertZuTeam(O, team);
    }
    case deKlasse: {
        const auto* klasse = DataCast<TZETKlasse>(ChosenStammobjekt());
        if (const auto* s = DataCast<TZETSchueler>(O))
            if (klasse && s->Klasse() == klasse)
                return true;
        // One of O's lessons concerns the chosen class: asked from the
        // class's side, which also works for teachers and rooms.
        return klasse && KlasseHatVeranstaltungMit(klasse, O);
    }
    default:
        return true;
    }
}

bool TSendMessageDialog::InPrintObjects(const TZETDataObject* O) const
{
    return FPrintObjects.contains(const_cast<TZETDataObject*>(O));
}

void TSendMessageDialog::AddCandidate(TZETDataObject* O)
{
    if (O && MatchesFilter(O))
        AddReceiver(O);
}

// Builds the recipients anew from the plan, dropping all earlier rows. FFilling makes
// FilterChanged return at once meanwhile, and painting is off so that the grid does not redraw for
// each row. Without an open plan the grid ends up empty.
void TSendMessageDialog::FillReceivers()
{
    FFilling = true;
    FSendToGrid->setUpdatesEnabled(false);
    FPrintObjects.clear();
    ClearRows();
    TZETPlan* plan = fSendMessageDialog_::MessagePlan();
    const auto each = [](const TMarletDataList* AList, const auto& AFunction) {
        if (AList)
            for (int32_t i = 0; i < AList->Count(); ++i)
                AFunction(AList->Item(i));
    };
    if (plan) {
        const TZETDateTime today = platform::Clock::Today();
        // Null when nothing is chosen or the choice is a team. The cases for pupils and teachers
        // of a class then find nobody.
        auto* klasse = DataCast<TZETKlasse>(ChosenStammobjekt());
        switch (FAuswahlComboBox->currentIndex()) {
        case auLehrer:
            each(plan->Lehrer(), [&](TMarletDataObject* o) { AddCandidate(DataCast<TZETDataObject>(o)); });
            break;
        case auSchueler:
            each(plan->Schueler(), [&](TMarletDataObject* o) { AddCandidate(DataCast<TZETDataObject>(o)); });
            break;
        case auKlassenleiter:
            each(plan->Klassen(), [&](TMarletDataObject* o) {
                TZETLehrer* l = DataCast<TZETKlasse>(o)->Lehrer1();
                // One teacher may lead several classes but should be listed once. The filter is
                // applied to the teacher, not to the class.
                if (l && !InPrintObjects(l))
                    AddCandidate(l);
            });
            break;
        case auKlassenschueler:
            if (klasse)
                each(klasse->Schueler(), [&](TMarletDataObject* o) { AddCandidate(DataCast<TZETDataObject>(o)); });
            break;
        case auKlassenlehrer:
            if (klasse)
                each(klasse->Veranstaltungen(), [&](TMarletDataObject* o) {
                    // Goes from the class over its lessons and their dates to the teachers. The
                    // same teacher turns up many times on this way, so the check against
                    // FPrintObjects is essential.
                    auto* v = DataCast<TZETVeranstaltung>(o);
                    each(v->Termine(), [&](TMarletDataObject* t) {
                        each(DataCast<TZETTermin>(t)->Lehrer(), [&](TMarletDataObject* l) {
                            if (!InPrintObjects(DataCast<TZETDataObject>(l)))
                                AddCandidate(DataCast<TZETDataObject>(l));
                        });
                    });
                });
            break;
        case auTeammitglieder:
            // All teachers are offered; membership is decided by MatchesFilter, because the detail
            // is forced to the team for this choice. The test here only stops the search when no
            // team is chosen.
            if (DataCast<TZETTeam>(ChosenStammobjekt()))
                each(plan->Lehrer(), [&](TMarletDataObject* o) { AddCandidate(DataCast<TZETDataObject>(o)); });
            break;
        case auAnwesendeSchueler:
            each(plan->Klassen(), [&](TMarletDataObject* o) {
                auto* k = DataCast<TZETKlasse>(o);
                // Absence is asked for the class as a whole over the one day from today to today +
                // 1. An absent class drops all its pupils; a pupil's own absence is not asked. The
                // filter is applied twice, to the class here and to each pupil in AddCandidate.
                if (!MatchesFilter(k) || IstAbwesend(k, nullptr, today, today + 1))
                    return;
                each(k->Schueler(), [&](TMarletDataObject* s) { AddCandidate(DataCast<TZETDataObject>(s)); });
            });
            break;
        case auAnwesendeLehrer:
            each(plan->Lehrer(), [&](TMarletDataObject* o) {
                auto* l = DataCast<TZETDataObject>(o);
                // AddReceiver is called directly because the filter has already been tested in
                // this condition.
                if (MatchesFilter(l) && !IstAbwesend(l, nullptr, today, today + 1))
                    AddReceiver(l);
            });
            break;
        default:
            break;
        }
    }
    FSendToGrid->setUpdatesEnabled(true);
    FFilling = false;
}

// This setter and the next three work through the boxes, so they trigger the same refill as a
// user's choice. Setting the value a box already has fires no signal and refills nothing.
void TSendMessageDialog::SetAuswahl(int AValue)
{
    FAuswahlComboBox->setCurrentIndex(AValue);
}

void TSendMessageDialog::SetDetails(int AValue)
{
    FDetails1ComboBox->setCurrentIndex(AValue);
}

void TSendMessageDialog::SetStufe(int AValue)
{
    FStufeEdit->setValue(AValue);
}

// Call SetDetails first, since the box has entries only for a team or class detail. An unknown
// text gives index -1, which clears the choice.
void TSendMessageDialog::SetStammobjekt(const QString& AKuerzel)
{
    FStammobjektComboBox->setCurrentIndex(FStammobjektComboBox->findText(AKuerzel));
}

// Inserts the chosen pattern at the caret and leaves it selected. With the caret at 10, nothing
// selected and a pattern of 6 characters, positions 10 to 16 end up marked. Cancelling or an empty
// pattern leaves the message alone.
void TSendMessageDialog::MessageParamsButtonClick()
{
    if (!fSendMessageDialog_::gNamePatternEditor)
        return;
    QString pattern;
    if (!fSendMessageDialog_::gNamePatternEditor(QString(), pattern) || pattern.isEmpty())
        return;
    QTextCursor cursor = FMessageEdit->textCursor();
    const int start = cursor.position();
    cursor.insertText(pattern);
    // The first setPosition drops the anchor at the start, the second moves only the caret, which
    // creates the selection.
    cursor.setPosition(start);
    cursor.setPosition(start + int(pattern.size()), QTextCursor::KeepAnchor);
    FMessageEdit->setTextCursor(cursor);
    FMessageEdit->setFocus();
}

// Clearing the message fires textChanged, which also disables Send.
void TSendMessageDialog::ClearButtonClick()
{
    FBetreffEdit->clear();
    FMessageEdit->clear();
}

// SMS go first, so an exception there means that no e-mail is sent. A channel that is unticked or
// has no recipients is skipped without checking its account.
void TSendMessageDialog::RunSending(const TCounts& ACounts)
{
    if (FSMSCheckBox->isChecked() && ACounts.SMS > 0)
        ResSMSCount = SendSMSMessages(false);
    if (FEmailCheckBox->isChecked() && ACounts.Email > 0) {
        const QString message = FMessageEdit->toPlainText();
        const QString subject = FBetreffEdit->text();
        // No login is demanded, so a server without user name and password will do. Message and
        // subject are turned into personal text for each recipient, and the body ends with an
        // empty line, two dashes and the footer. The lambdas hold references to the local strings,
        // which is fine because they are called only during SendEmails.
        ResEmailCount = SendEmails(
            false,
            [&message](TZETDataObject* AObject) {
                return QStringList{message.isEmpty() ? QString() : GetObjektMustertext(AObject, message), QString(),
                                   QStringLiteral("--"), FooterLine()};
            },
            [&subject](TZETDataObject* AObject) { return GetObjektMustertext(AObject, subject); });
    }
}

// With an object the dialog opens for that recipient alone and without the filter, which is why
// AddReceiver must come before ShowModal; with null the filter finds the recipients. The counts
// reported afterwards are those RunSending stored in the dialog.
void ExecuteSendMessageDialog(TZETDataObject* AObject)
{
    using namespace fSendMessageDialog_;
    std::unique_ptr<TSendMessageDialog> dialog(TMarletForm::CreateForm<TSendMessageDialog>(nullptr));
    if (AObject)
        dialog->AddReceiver(AObject);
    if (dialog->ShowModal() == mrOk)
        ShowInfoMessage(platform::ResStr(SGesendetCaption),
                        platform::FormatTemplate(QStringLiteral("Folgende Mitteilung(en) wurden gesendet:\n"
                                                                "%d E-Mail-Nachricht(en) und \n%d SMS-Nachricht(en)"),
                                                 {dialog->ResEmailCount, dialog->ResSMSCount}));
}
