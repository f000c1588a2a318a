#pragma once
// The SMS log ("SMS Protokoll"): the messages of the SMS message file with
// their delivery states, refreshed by the broker's background pass, and the
// account's balance.
#include "controls/fAbstractDialog.h"

#include <memory>

class QLabel;
class QPushButton;
class TMarletListView;
class TMarletSMSBroker;
class TMarletSMSMessage;

// The account the SMS dialogs work with (options and installation settings).
struct TSMSAccount
{
    QString ApiID;    // option SMSPassword
    QString Username; // option SMSUserName
    QString Password; // installation setting SMSGatewayPassword
    QString Sender;   // option SMSAbsender
    QString LogFileName;
    QString BaseUrl; // empty: the gateway's default address
};

// The installation settings of the gateway: its address (registry value
// "SMSGatewayUrl" of the machine's product key) and its password (value
// "SMSGatewayPassword", held by the secret store); empty when unset.
QString SMSGatewayUrlSetting();
QString SMSGatewayPasswordSetting();

class TSMSStatusDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TSMSStatusDialog, TAbstractDialog)
public:
    explicit TSMSStatusDialog(QWidget* AOwner = nullptr);
    ~TSMSStatusDialog() override;

    // The creation steps: broker, log, list, balance, status pass. An error
    // ends them where it happens and passes on; the dialog keeps what was
    // done.
    void Start(const TSMSAccount& AAccount);

    TMarletSMSBroker* SMSBroker() const { return FSMSBroker.get(); }
    TMarletListView* ListView() const { return FListView; }
    QLabel* RefreshInfoLabel() const { return FRefreshInfoLabel; }
    QLabel* BalanceInfoLabel() const { return FBalanceInfoLabel; }
    QPushButton* RefreshButton() const { return FRefreshButton; }
    QPushButton* GroupBoxImage() const { return FGroupBoxImage; }
    QPushButton* ExitButton() const { return FExitButton; }

    void RefreshButtonClick();
    void GroupBoxImageClick();

private:
    void BeginQueryStatus();
    void EndQueryStatus();
    void NewStatus(TMarletSMSMessage* AMessage);
    void FillItem(int AIndex, TMarletSMSMessage* AMessage);
    void AddItem(TMarletSMSMessage* AMessage);

    std::unique_ptr<TMarletSMSBroker> FSMSBroker;
    TMarletListView* FListView;
    QLabel* FRefreshInfoLabel;
    QLabel* FBalanceInfoLabel;
    QPushButton* FRefreshButton;
    QPushButton* FGroupBoxImage;
    QPushButton* FExitButton;
};

// Creates, fills and shows the dialog modally; an error of the creation
// steps goes to the error display and the dialog still opens.
void ExecuteSMSStatusDialog(const TSMSAccount& AAccount);
