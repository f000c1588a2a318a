#pragma once
// Finding plan servers on the local network and taking one into the server
// list.
#include "controls/fAbstractDialog.h"

#include <QStringList>

#include <cstdint>
#include <functional>
#include <memory>

class QProgressBar;
class QPushButton;
class QTreeWidget;
class TMarletAutoDiscovery;
class TMarletAutoDiscoveryInfo;
class TZETServer;

class TServerAutoDiscoveryDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TServerAutoDiscoveryDialog, TAbstractDialog)
public:
    explicit TServerAutoDiscoveryDialog(QWidget* AOwner = nullptr);
    ~TServerAutoDiscoveryDialog() override;
    TMarletAutoDiscovery* Discovery() const { return FDiscovery.get(); }
    QTreeWidget* ServerList() const { return FServerList; }
    QProgressBar* Progress() const { return FProgress; }
    QPushButton* StartButton() const { return FStartButton; }
    QPushButton* StopButton() const { return FStopButton; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CloseButton() const { return FCloseButton; }
    // Copies the selected row into AServer.
    void AssignTo(TZETServer* AServer) const;

    // Where the discovery listens and asks, and whom it asks (empty: the
    // broadcast addresses). Tests point them at loopback peers.
    static uint16_t LocalPort;
    static uint16_t ListenerPort;
    static std::function<QStringList()> Destinations;

protected:
    void UpdateControls() override;

private:
    void StartDiscovery();
    void StopDiscovery();
    void Discovered(const TMarletAutoDiscoveryInfo& AnInfo);
    std::unique_ptr<TMarletAutoDiscovery> FDiscovery;
    QTreeWidget* FServerList;
    QProgressBar* FProgress;
    QPushButton* FStartButton;
    QPushButton* FStopButton;
    QPushButton* FOkButton;
    QPushButton* FCloseButton;
};

// True with a new entry of the server list, taken from a discovered server.
bool ExecuteServerAutoDiscoveryDialog(TZETServer*& AServer);
