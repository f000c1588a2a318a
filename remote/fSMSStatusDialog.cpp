/*
 * Lists the logged SMS messages with their delivery states and shows the account's credit balance.
 * Start hands the account to a broker, loads the messages into the list, asks a separate gateway
 * object for the balance and then starts a status pass. The broker reports back through three
 * callbacks, which switch the controls and rewrite the row of a changed message. Rows and messages
 * are tied together by the message pointer kept as row data. The destructor stops the pass, saves
 * the messages and detaches the callbacks, in that order. Two free functions read the gateway's
 * address and password from the registry.
 */
#include "remote/fSMSStatusDialog.h"

#include "controls/MarletListView.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletUtils.h"
#include "platform/Registry.h"
#include "platform/SecretStore.h"
#include "remote/MarletSMSBroker.h"
#include "remote/MarletSMSGateway.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

namespace fSMSStatusDialog_ {
MARLET_RESOURCESTRING(SSMSStatusCaption, "SMS Protokoll");
MARLET_RESOURCESTRING(SSMSStatusGroupText,
                      "In diesem Dialogfenster werden alle SMS aufgelistet, die bei der letzten Statusabfrage noch "
                      "nicht den Status \"Zugestellt beim Empfänger\" erhalten haben. Bei jedem Aufruf dieses "
                      "Dialogfensters bzw. durch explizites Klicken auf \"Status aktualisieren\" wird der Status "
                      "aller SMS neu überprüft.");
MARLET_RESOURCESTRING(SSMSStatusListLabel, "Liste der zuletzt verschickten SMS");
MARLET_RESOURCESTRING(SSMSStatusRefreshInfo, "Status aller gelisteten SMS wird aktualisiert...");
MARLET_RESOURCESTRING(SSMSStatusRefresh, "Status aktualisieren");
MARLET_RESOURCESTRING(SSMSStatusExit, "Schließen");
MARLET_RESOURCESTRING(SSMSStatusBalance, "Verfügbare Kreditpunkte: %s");
MARLET_RESOURCESTRING(SSMSColNumber, "Telefonnummer");
MARLET_RESOURCESTRING(SSMSColRecipient, "Empfänger");
MARLET_RESOURCESTRING(SSMSColType, "Typ");
MARLET_RESOURCESTRING(SSMSColText, "Text");
MARLET_RESOURCESTRING(SSMSColStatus, "Status");
MARLET_RESOURCESTRING(SSMSColTimeStamp, "Zeitstempel");

const QString SMSSettingsKey = QStringLiteral("\\Software\\Korbel Systems\\Tesmar 6\\Ondo");

// A missing key and a missing value both give an empty string, so callers cannot tell the two
// apart.
QString SMSRegistryValue(const QString& AName)
{
    platform::Registry registry(platform::RegistryScope::LocalMachine, true);
    if (!registry.OpenKey(SMSSettingsKey, false))
        return QString();
    return registry.ReadString(AName).value_or(QString());
}
} // namespace fSMSStatusDialog_

QString SMSGatewayUrlSetting()
{
    return fSMSStatusDialog_::SMSRegistryValue(QStringLiteral("SMSGatewayUrl"));
}

// Returns a password only if the registry holds it in protected form and the secret store can
// reveal it. A plain text value under this name is ignored and counts as unset, as does a missing
// store. The name passed to Reveal is the same as the registry value's name, so the two must be
// changed together.
QString SMSGatewayPasswordSetting()
{
    const QString stored = fSMSStatusDialog_::SMSRegistryValue(QStringLiteral("SMSGatewayPassword"));
    platform::TSecretStore* store = platform::SecretStore();
    if (stored.isEmpty() || !store || !platform::IsProtectedSecret(stored))
        return QString();
    return store->Reveal(QStringLiteral("SMSGatewayPassword"), stored).value_or(QString());
}

// Builds the controls only. The broker does not exist until Start, which is why the click handlers
// and the destructor test for it.
TSMSStatusDialog::TSMSStatusDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fSMSStatusDialog_;
    setWindowTitle(platform::ResStr(SSMSStatusCaption));
    auto* layout = new QVBoxLayout(this);
    auto* group = new QGroupBox(this);
    auto* groupLayout = new QHBoxLayout(group);
    // The picture stops a running status query when clicked.
    FGroupBoxImage = new QPushButton(group);
    FGroupBoxImage->setObjectName(QStringLiteral("GroupBoxImage"));
    // Without its frame the button looks like a plain picture but can still be clicked.
    FGroupBoxImage->setFlat(true);
    FGroupBoxImage->setIcon(style()->standardIcon(QStyle::SP_MessageBoxInformation));
    FGroupBoxImage->setIconSize(QSize(32, 32));
    groupLayout->addWidget(FGroupBoxImage, 0, Qt::AlignTop);
    auto* groupLabel = new QLabel(platform::ResStr(SSMSStatusGroupText), group);
    groupLabel->setObjectName(QStringLiteral("GroupBoxLabel"));
    groupLabel->setWordWrap(true);
    groupLayout->addWidget(groupLabel, 1);
    layout->addWidget(group);
    auto* listLabel = new QLabel(platform::ResStr(SSMSStatusListLabel), this);
    listLabel->setObjectName(QStringLiteral("ListViewLabel"));
    layout->addWidget(listLabel);
    FListView = new TMarletListView(this);
    FListView->setObjectName(QStringLiteral("ListView"));
    FListView->setRootIsDecorated(false);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    FListView->SetColumns({platform::ResStr(SSMSColNumber), platform::ResStr(SSMSColRecipient),
                           platform::ResStr(SSMSColType), platform::ResStr(SSMSColText),
                           platform::ResStr(SSMSColStatus), platform::ResStr(SSMSColTimeStamp)});
    // One width for each column set above, in the same order; the loop's 6 must follow when a
    // column is added. The sum of 850 fits into the dialog's fixed width of 900.
    const int widths[] = {100, 100, 100, 200, 200, 150};
    for (int i = 0; i < 6; ++i)
        FListView->setColumnWidth(i, widths[i]);
    FListView->SetClickSort(true);
    // Column 1 is the recipient's name, so the list opens sorted by recipient, not by time.
    FListView->SetClickSortColumn(1);
    FListView->SetClickSortOrder(TMarletListViewSortOrder::soUp);
    layout->addWidget(FListView, 1);
    auto* bottom = new QHBoxLayout;
    FRefreshInfoLabel = new QLabel(platform::ResStr(SSMSStatusRefreshInfo), this);
    FRefreshInfoLabel->setObjectName(QStringLiteral("RefreshInfoLabel"));
    FRefreshInfoLabel->setVisible(false);
    bottom->addWidget(FRefreshInfoLabel);
    bottom->addStretch(1);
    FBalanceInfoLabel = new QLabel(this);
    FBalanceInfoLabel->setObjectName(QStringLiteral("BalanceInfoLabel"));
    FBalanceInfoLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Stays hidden until Start has a balance to show; if the login or the query fails, no empty or
    // stale figure appears.
    FBalanceInfoLabel->setVisible(false);
    bottom->addWidget(FBalanceInfoLabel);
    FRefreshButton = new QPushButton(platform::ResStr(SSMSStatusRefresh), this);
    FRefreshButton->setObjectName(QStringLiteral("RefreshButton"));
    bottom->addWidget(FRefreshButton);
    FExitButton = new QPushButton(platform::ResStr(SSMSStatusExit), this);
    FExitButton->setObjectName(QStringLiteral("ExitButton"));
    bottom->addWidget(FExitButton);
    layout->addLayout(bottom);
    connect(FRefreshButton, &QPushButton::clicked, this, [this] { RefreshButtonClick(); });
    connect(FGroupBoxImage, &QPushButton::clicked, this, [this] { GroupBoxImageClick(); });
    connect(FExitButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    setFixedSize(900, 480);
}

// Nothing needs saving if Start was never called, as there is no broker then.
TSMSStatusDialog::~TSMSStatusDialog()
{
    if (!FSMSBroker)
        return;
    // The pass ends first, so that the states it found go into the file.
    FSMSBroker->AbortStatusQuery();
    // A destructor must not let an exception out, or the program terminates, so a failed save is
    // reported here.
    try {
        FSMSBroker->SaveMessages();
    } catch (const EMarletException& e) {
        ShowErrorMessage(e.Message());
    }
    // The broker is a member and is destroyed only after this body. Its callbacks hold this
    // dialog's pointer, so they are cleared before the dialog is taken apart.
    FSMSBroker->OnBeginQueryStatus = nullptr;
    FSMSBroker->OnEndQueryStatus = nullptr;
    FSMSBroker->OnNewStatus = nullptr;
}

// Call it once, after the constructor. The order decides what survives an error: if the gateway
// refuses the login, the list is already filled, but no balance is shown and no status pass
// starts. The refresh button can still start a pass then.
void TSMSStatusDialog::Start(const TSMSAccount& AAccount)
{
    using namespace fSMSStatusDialog_;
    // The scope object restores the cursor on leaving the method, also when a step throws.
    const TMarletWaitCursorScope waitCursor;
    FSMSBroker = std::make_unique<TMarletSMSBroker>();
    FSMSBroker->ApiID = AAccount.ApiID;
    FSMSBroker->Username = AAccount.Username;
    FSMSBroker->Password = AAccount.Password;
    FSMSBroker->Sender = AAccount.Sender;
    FSMSBroker->LogFileName = AAccount.LogFileName;
    FSMSBroker->BaseUrl = AAccount.BaseUrl;
    // The callbacks are set before the messages are loaded and a pass is started, so no report is
    // missed.
    FSMSBroker->OnBeginQueryStatus = [this](void*) { BeginQueryStatus(); };
    FSMSBroker->OnEndQueryStatus = [this](void*) { EndQueryStatus(); };
    FSMSBroker->OnNewStatus = [this](void*, TMarletSMSMessage* AMessage) { NewStatus(AMessage); };
    FSMSBroker->LoadMessages();
    {
        // The list belongs to the broker and is read between lock and unlock, because the
        // background pass works on the same messages. Painting is held back meanwhile, so many
        // rows cause one repaint.
        TMarletSMSMessageList* list = FSMSBroker->LockMessages();
        FListView->setUpdatesEnabled(false);
        for (int32_t i = 0; i < list->Count(); ++i)
            AddItem(list->GetItem(i));
        FListView->setUpdatesEnabled(true);
        FSMSBroker->UnlockMessages();
    }
    // Sets the controls from the broker's actual state now, since the gateway calls below may
    // throw before BeginQueryStatus is reached.
    FRefreshButton->setEnabled(!FSMSBroker->IsStatusQueryRunning());
    FRefreshInfoLabel->setVisible(FSMSBroker->IsStatusQueryRunning());
    // A gateway of its own, used just for the balance and gone when Start returns. It logs in
    // separately from the broker.
    TMarletSMSGateway gateway;
    gateway.SetApiID(AAccount.ApiID);
    gateway.SetUsername(AAccount.Username);
    gateway.SetPassword(AAccount.Password);
    gateway.SetSender(AAccount.Sender);
    // An empty address is not passed on, as it would replace the gateway's default.
    if (!AAccount.BaseUrl.isEmpty())
        gateway.SetBaseUrl(AAccount.BaseUrl);
    gateway.Authenticate();
    FBalanceInfoLabel->setText(platform::ResFormat(SSMSStatusBalance, gateway.QueryBalance()));
    FBalanceInfoLabel->setVisible(true);
    FSMSBroker->StartStatusQuery();
    // The pass's begin arrives through the event loop; the controls show it
    // at once.
    BeginQueryStatus();
}

// Stores the message pointer as the row's data, by which NewStatus later finds the row. The index
// is looked up from the new item and not assumed to be the last one, because the list is sorted.
void TSMSStatusDialog::AddItem(TMarletSMSMessage* AMessage)
{
    FillItem(FListView->IndexOfItem(FListView->AddItem(AMessage->RecipientNo, {}, AMessage)), AMessage);
}

// Writes every column anew, so it serves both new rows and status changes. A negative index,
// meaning the row was not found, is ignored.
void TSMSStatusDialog::FillItem(int AIndex, TMarletSMSMessage* AMessage)
{
    if (AIndex < 0)
        return;
    // The item is fetched once and then kept: should writing the recipient move the row in the
    // sort order, the remaining texts still go to the same row.
    QTreeWidgetItem* item = FListView->Item(AIndex);
    FListView->SetItemText(item, 0, AMessage->RecipientNo);
    FListView->SetItemText(item, 1, AMessage->RecipientName);
    FListView->SetItemText(item, 2, AMessage->RecipientType);
    FListView->SetItemText(item, 3, AMessage->Text);
    FListView->SetItemText(item, 4, AMessage->Status());
    FListView->SetItemText(item, 5, QLocale().toString(platform::DateTimeToQDateTime(AMessage->TimeStamp),
                                                       QLocale::ShortFormat));
}

// Runs twice for a pass started from this dialog, once directly and once through the broker's
// callback; a second call changes nothing.
void TSMSStatusDialog::BeginQueryStatus()
{
    FRefreshButton->setEnabled(false);
    FRefreshInfoLabel->setVisible(true);
}

// Called only by the broker's callback. A pass that did not report its end would leave the refresh
// button disabled.
void TSMSStatusDialog::EndQueryStatus()
{
    FRefreshButton->setEnabled(true);
    FRefreshInfoLabel->setVisible(false);
}

// Compares pointers, not phone numbers, so two messages to the same recipient keep separate rows.
// A message without a row is passed over.
void TSMSStatusDialog::NewStatus(TMarletSMSMessage* AMessage)
{
    for (int32_t i = 0; i < FListView->ItemCount(); ++i)
        if (TMarletListView::ItemData(FListView->Item(i)) == AMessage) {
            FillItem(i, AMessage);
            return;
        }
}

void TSMSStatusDialog::RefreshButtonClick()
{
    if (!FSMSBroker)
        return;
    FSMSBroker->StartStatusQuery();
    BeginQueryStatus();
}

// Leaves the controls alone; they change back when the broker reports the end of the pass.
void TSMSStatusDialog::GroupBoxImageClick()
{
    if (FSMSBroker)
        FSMSBroker->AbortStatusQuery();
}

void ExecuteSMSStatusDialog(const TSMSAccount& AAccount)
{
    std::unique_ptr<TSMSStatusDialog> dialog(TMarletForm::CreateForm<TSMSStatusDialog>());
    try {
        dialog->Start(AAccount);
    } catch (const EMarletException& e) {
        ShowErrorMessage(e.Message());
    }
    // The messages are saved when the dialog is destroyed on leaving this function, after the
    // modal loop has ended.
    dialog->ShowModal();
}
