/*
 * Shows which server the program is connected to, what that server reports about itself, and its
 * active sessions. The constructor only lays out empty labels and an empty list; Fill sends two
 * requests through the service proxy and writes the answers into them. The proxy is one shared
 * object: InitializeServerInfoService creates it once a remote client exists,
 * ExecuteServerInfoDialog uses it if it is there, and FinalizeServerInfoService deletes it.
 */
#include "remote/fServerInfoDialog.h"

#include "controls/MarletListView.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletUtils.h"
#include "remote/MarletRemoteServerInfo.h"
#include "remote/MarletRemoteServerInfoServiceProxy.h"
#include "remote/uLoginData.h"
#include "remote/uRemoteClient.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLocale>
#include <QPushButton>
#include <QVBoxLayout>

#include <memory>

namespace fServerInfoDialog_ {
MARLET_RESOURCESTRING(SServerInfoCaption, "Tesmar Server Informationen");
MARLET_RESOURCESTRING(SServerInfoText, "Erfahren Sie hier, mit welchem Tesmar SERVER Sie aktuell verbunden sind und "
                                       "unter welchem Betriebssystem dieser installiert ist. Außerdem werden Ihnen "
                                       "alle aktiven Sitzungen des Servers aufgelistet.");
MARLET_RESOURCESTRING(SServerInfoConnection, "Verbindung:");
// Filled with the server name and then the port as an int, so a translation has to keep both
// placeholders in this order.
MARLET_RESOURCESTRING(SServerInfoConnectionText, "%s auf Port %d");
MARLET_RESOURCESTRING(SServerInfoSystem, "Betriebssystem:");
MARLET_RESOURCESTRING(SServerInfoVersion, "Server-Version:");
MARLET_RESOURCESTRING(SServerInfoTimeStamp, "Server-Zeitstempel:");
MARLET_RESOURCESTRING(SServerInfoSessions, "Liste der aktiven Sitzungen");
MARLET_RESOURCESTRING(SServerInfoUser, "Benutzername");
MARLET_RESOURCESTRING(SServerInfoOnlineSince, "Online seit");
MARLET_RESOURCESTRING(SServerInfoLastAccess, "Letzter Zugriff");
MARLET_RESOURCESTRING(SServerInfoExit, "Schließen");

// Owned by this module: created in InitializeServerInfoService and deleted in
// FinalizeServerInfoService. Callers of ServerInfoService only borrow it and must allow for null.
TMarletRemoteServerInfoServiceProxy* GServerInfoService = nullptr;

// A date-time in the user's locale; empty for 0.
QString ServerInfoDateTimeText(double AValue)
{
    if (AValue == 0)
        return QString();
    return QLocale().toString(platform::DateTimeToQDateTime(AValue), QLocale::ShortFormat);
}
} // namespace fServerInfoDialog_

TServerInfoDialog::TServerInfoDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fServerInfoDialog_;
    setWindowTitle(platform::ResStr(SServerInfoCaption));
    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(platform::ResStr(SServerInfoText), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    auto* form = new QFormLayout;
    // Adds a caption with an empty value label beside it and returns the label, so the caller can
    // keep it for Fill. The object name makes the label findable through Qt's child lookup.
    auto addRow = [&](const platform::ResString& ACaption, const char* AName) {
        auto* label = new QLabel(this);
        label->setObjectName(QString::fromLatin1(AName));
        form->addRow(ACaption.Text(), label);
        return label;
    };
    FConnectionLabel = addRow(SServerInfoConnection, "ConnectionLabel");
    FWindowsVersionLabel = addRow(SServerInfoSystem, "WindowsVersionLabel");
    FServerVersionLabel = addRow(SServerInfoVersion, "ServerVersionLabel");
    FServerTimeStampLabel = addRow(SServerInfoTimeStamp, "ServerTimeStampLabel");
    layout->addLayout(form);
    layout->addWidget(new QLabel(platform::ResStr(SServerInfoSessions), this));
    auto* list = new TMarletListView(this);
    list->setObjectName(QStringLiteral("SessionListView"));
    list->setRootIsDecorated(false);
    list->setEditTriggers(QAbstractItemView::NoEditTriggers);
    list->setHeaderLabels({platform::ResStr(SServerInfoUser), platform::ResStr(SServerInfoOnlineSince),
                           platform::ResStr(SServerInfoLastAccess)});
    FSessionListView = list;
    layout->addWidget(FSessionListView, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FExitButton = new QPushButton(platform::ResStr(SServerInfoExit), this);
    buttons->addWidget(FExitButton);
    layout->addLayout(buttons);
    connect(FExitButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    resize(520, 420);
}

// Runs both requests one after the other and returns when the controls are filled. The labels are
// written before the sessions are requested, so an error in the second request leaves new labels
// above the old session rows.
void TServerInfoDialog::Fill(TMarletRemoteServerInfoServiceProxy* AService)
{
    using namespace fServerInfoDialog_;
    const TMarletWaitCursorScope waitCursor;
    const TZETLoginData* data = LoginData();
    // The connection row comes from the local login data and not from the server. Without login
    // data it shows an empty name and port 0.
    FConnectionLabel->setText(platform::ResFormat(SServerInfoConnectionText, data ? data->ServerName() : QString(),
                                                  int(data ? data->ServerPort() : 0)));
    {
        // The inner block frees this answer before the second request starts.
        const std::unique_ptr<TMarletRemoteServerInfo> info = AService->GetServerInfo();
        FWindowsVersionLabel->setText(info->WindowsVersion);
        FServerVersionLabel->setText(info->ServerVersion);
        FServerTimeStampLabel->setText(ServerInfoDateTimeText(info->ServerTimeStamp));
    }
    const std::unique_ptr<TMarletRemoteSessionInfoList> sessions = AService->GetServerSessionInfo();
    // Cleared only after the answer has arrived, so a failed request does not empty the list.
    FSessionListView->clear();
    for (int32_t i = 0; i < sessions->Count(); ++i) {
        const TMarletRemoteSessionInfo* session = sessions->Items(i);
        // The list takes ownership of the row through the constructor. Columns 0 to 2 follow the
        // header labels: user, online since, last access; a time of 0 leaves its cell blank.
        auto* item = new QTreeWidgetItem(FSessionListView);
        item->setText(0, session->UserName);
        item->setText(1, ServerInfoDateTimeText(session->Created));
        item->setText(2, ServerInfoDateTimeText(session->LastAccessed));
    }
}

TMarletRemoteServerInfoServiceProxy* ServerInfoService()
{
    return fServerInfoDialog_::GServerInfoService;
}

// Does nothing while there is no remote client, so it can be called again once there is one. An
// existing proxy is kept even if RemoteClient has changed since; a new one needs
// FinalizeServerInfoService first.
void InitializeServerInfoService()
{
    if (!fServerInfoDialog_::GServerInfoService && RemoteClient())
        fServerInfoDialog_::GServerInfoService = new TMarletRemoteServerInfoServiceProxy(RemoteClient());
}

void FinalizeServerInfoService()
{
    // Deleting null is allowed, and the reset below it makes a repeated call harmless and lets the
    // service be initialized anew.
    delete fServerInfoDialog_::GServerInfoService;
    fServerInfoDialog_::GServerInfoService = nullptr;
}

void ExecuteServerInfoDialog()
{
    std::unique_ptr<TServerInfoDialog> dialog(TMarletForm::CreateForm<TServerInfoDialog>());
    // Without a service the dialog still opens, with empty labels and no sessions.
    if (TMarletRemoteServerInfoServiceProxy* service = ServerInfoService())
        dialog->Fill(service);
    dialog->ShowModal();
}
