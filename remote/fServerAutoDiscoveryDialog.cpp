/*
 * Searches the local network for running servers and turns the one the user picks into a new entry
 * of the server list. The discovery object reports its finds through a callback that fills the
 * tree, leaving out repeats. Start and stop switch the buttons and the busy bar, and a choice can
 * be confirmed only once the search is stopped and a row is selected. The tree's texts are the
 * only record of the finds, and AssignTo reads the chosen server back from them.
 * ExecuteServerAutoDiscoveryDialog creates the entry after the confirmation.
 */
#include "remote/fServerAutoDiscoveryDialog.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletExceptions.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "remote/MarletAutoDiscovery.h"
#include "remote/fConnectToServerDialog.h"
#include "remote/uNetwork.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <memory>

namespace fServerAutoDiscoveryDialog_ {
MARLET_RESOURCESTRING(SDiscoveryCaption, "Tesmar Server automatisch erkennen");
MARLET_RESOURCESTRING(SDiscoveryText, "Klicken Sie auf \"Starten\", um im lokalen Netzwerk nach aktiven  Tesmar "
                                      "Servern zu suchen. Alle gefundenen Tesmar Server werden in die untere Liste "
                                      "aufgenommen. Wählen Sie anschließend den gewünschten Server aus und klicken "
                                      "Sie auf OK, um dessen Daten als Server-Einstellung zu übernehmen.");
MARLET_RESOURCESTRING(SDiscoveryList, "Gefundene Tesmar-Server");
MARLET_RESOURCESTRING(SDiscoveryName, "Name");
MARLET_RESOURCESTRING(SDiscoveryAddress, "Adresse");
MARLET_RESOURCESTRING(SDiscoveryPort, "Port");
MARLET_RESOURCESTRING(SDiscoveryStart, "Starten");
MARLET_RESOURCESTRING(SDiscoveryStop, "Beenden");
MARLET_RESOURCESTRING(SDiscoveryOk, "OK");
MARLET_RESOURCESTRING(SDiscoveryClose, "Schließen");

constexpr char DiscoveryID[] = "tesmar6.Server";
} // namespace fServerAutoDiscoveryDialog_

// Shared by all dialogs of this class and read in the constructor, so a change takes effect with
// the next dialog and not in one already open.
uint16_t TServerAutoDiscoveryDialog::LocalPort = 8101;
uint16_t TServerAutoDiscoveryDialog::ListenerPort = 8102;
std::function<QStringList()> TServerAutoDiscoveryDialog::Destinations;

TServerAutoDiscoveryDialog::TServerAutoDiscoveryDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner),
      FDiscovery(std::make_unique<TMarletAutoDiscovery>(QString::fromLatin1(fServerAutoDiscoveryDialog_::DiscoveryID)))
{
    using namespace fServerAutoDiscoveryDialog_;
    setWindowTitle(platform::ResStr(SDiscoveryCaption));
    FDiscovery->SetLocalPort(LocalPort);
    FDiscovery->ListenerPort = ListenerPort;
    // An unset function is not handed over, so the discovery keeps whatever destinations it has by
    // itself.
    if (Destinations)
        FDiscovery->Destinations = Destinations;
    // The callback holds a plain pointer to this dialog; the destructor therefore clears it before
    // stopping the search.
    FDiscovery->OnDiscovered = [this](void*, const TMarletAutoDiscoveryInfo& AnInfo) { Discovered(AnInfo); };

    auto* layout = new QVBoxLayout(this);
    auto* text = new QLabel(platform::ResStr(SDiscoveryText), this);
    text->setWordWrap(true);
    layout->addWidget(text);
    layout->addWidget(new QLabel(platform::ResStr(SDiscoveryList), this));
    FServerList = new QTreeWidget(this);
    FServerList->setObjectName(QStringLiteral("ServerList"));
    FServerList->setRootIsDecorated(false);
    FServerList->setHeaderLabels(
        {platform::ResStr(SDiscoveryName), platform::ResStr(SDiscoveryAddress), platform::ResStr(SDiscoveryPort)});
    layout->addWidget(FServerList, 1);
    FProgress = new QProgressBar(this);
    FProgress->setObjectName(QStringLiteral("Progress"));
    // A busy bar: the search has no end of its own.
    FProgress->setRange(0, 0);
    FProgress->setTextVisible(false);
    FProgress->setVisible(false);
    layout->addWidget(FProgress);
    auto* buttons = new QHBoxLayout;
    FStartButton = new QPushButton(platform::ResStr(SDiscoveryStart), this);
    FStartButton->setObjectName(QStringLiteral("StartButton"));
    FStopButton = new QPushButton(platform::ResStr(SDiscoveryStop), this);
    FStopButton->setObjectName(QStringLiteral("StopButton"));
    FStopButton->setEnabled(false);
    FOkButton = new QPushButton(platform::ResStr(SDiscoveryOk), this);
    FOkButton->setObjectName(QStringLiteral("OkButton"));
    FCloseButton = new QPushButton(platform::ResStr(SDiscoveryClose), this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    buttons->addWidget(FStartButton);
    buttons->addWidget(FStopButton);
    buttons->addStretch(1);
    buttons->addWidget(FOkButton);
    buttons->addWidget(FCloseButton);
    layout->addLayout(buttons);
    resize(520, 380);

    connect(FStartButton, &QPushButton::clicked, this, [this] { StartDiscovery(); });
    connect(FStopButton, &QPushButton::clicked, this, [this] { StopDiscovery(); });
    // The state is worked out again at the click, so mrOk cannot be set while the search is active
    // or without a selected row, even if the button was enabled from an earlier state.
    connect(FOkButton, &QPushButton::clicked, this, [this] {
        UpdateControls();
        if (FOkButton->isEnabled())
            SetModalResult(mrOk);
    });
    connect(FCloseButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FServerList, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    UpdateControls();
}

TServerAutoDiscoveryDialog::~TServerAutoDiscoveryDialog()
{
    // The listener thread ends before the rows it reports to go.
    FDiscovery->OnDiscovered = nullptr;
    // With the callback already cleared, a find reported during the stop no longer reaches the
    // tree.
    FDiscovery->Stop();
}

// Each search begins with an empty list, so finds of an earlier run do not mix with the new ones.
// The controls switch only after a successful start; on an error the start button stays enabled
// for another try.
void TServerAutoDiscoveryDialog::StartDiscovery()
{
    FServerList->clear();
    try {
        FDiscovery->Start();
    } catch (const std::exception& error) {
        // Start may have failed halfway, so the discovery is stopped to release what it had
        // already set up before the error is shown.
        FDiscovery->Stop();
        ShowServerError(error);
        return;
    }
    FProgress->setVisible(true);
    FStartButton->setEnabled(false);
    FStopButton->setEnabled(true);
    UpdateControls();
}

// The discovery must stop first, because UpdateControls at the end asks whether it is still
// active. The finds stay in the list for the user to choose from.
void TServerAutoDiscoveryDialog::StopDiscovery()
{
    FDiscovery->Stop();
    FProgress->setVisible(false);
    // The focus moves to the list before the stop button, which was probably just clicked, is
    // disabled and would lose it.
    FServerList->setFocus();
    FStartButton->setEnabled(true);
    FStopButton->setEnabled(false);
    UpdateControls();
}

// A server is identified by address and port together; the name does not count. If "planhost"
// answers twice with port 8100, one row results, while an answer with port 8200 adds a second. The
// first answer's name is kept.
void TServerAutoDiscoveryDialog::Discovered(const TMarletAutoDiscoveryInfo& AnInfo)
{
    const QString port = QString::number(AnInfo.HostPort);
    for (int i = 0; i < FServerList->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* row = FServerList->topLevelItem(i);
        if (row->text(1) == AnInfo.HostAddress && row->text(2) == port)
            return;
    }
    // A server that sends no name is listed under its address, so the entry made from it has a
    // name as well. The tree owns the new row.
    new QTreeWidgetItem(FServerList,
                        {AnInfo.HostName.isEmpty() ? AnInfo.HostAddress : AnInfo.HostName, AnInfo.HostAddress, port});
    UpdateControls();
}

// Has to run after every change of the search state or the selection, as the OK button depends on
// both.
void TServerAutoDiscoveryDialog::UpdateControls()
{
    FOkButton->setEnabled(!FDiscovery->Active() && !FServerList->selectedItems().isEmpty());
}

// Without a selection the server is left unchanged. The columns must keep the order name, address,
// port that Discovered writes; the port text "8100" becomes the number 8100 again.
void TServerAutoDiscoveryDialog::AssignTo(TZETServer* AServer) const
{
    const QList<QTreeWidgetItem*> rows = FServerList->selectedItems();
    if (rows.isEmpty())
        return;
    const QTreeWidgetItem* row = rows.front();
    AServer->SetName(row->text(0));
    AServer->SetAddress(row->text(1));
    AServer->SetPort(uint16_t(row->text(2).toUInt()));
}

// AServer is null whenever the result is false. On true it points to an entry that is already in
// the network's list, so the caller must not add it again.
bool ExecuteServerAutoDiscoveryDialog(TZETServer*& AServer)
{
    AServer = nullptr;
    std::unique_ptr<TServerAutoDiscoveryDialog> dialog(TMarletForm::CreateForm<TServerAutoDiscoveryDialog>());
    if (!dialog->Execute())
        return false;
    TZETNetwork* network = Network();
    if (!network)
        return false;
    // The entry is made only for a confirmed choice; a cancel leaves the
    // list untouched.
    AServer = NewDataObject<TZETServer>(network->Servers());
    // The entry gets its name, address and port before Add, so the list does not receive a blank
    // one.
    dialog->AssignTo(AServer);
    network->Servers()->Add(AServer);
    return true;
}
