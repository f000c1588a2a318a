#pragma once
// The properties of one entry of the server list: name, address and port,
// a connection test, and the document the client opens after the login.
#include "controls/fAbstractDialog.h"
#include "foundation/MarletGuid.h"

#include <QString>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QTabWidget;
class TZETServer;

class TEditServerDialog : public TAbstractDialog
{
    MARLET_FORM_CLASS(TEditServerDialog, TAbstractDialog)
public:
    explicit TEditServerDialog(QWidget* AOwner = nullptr);
    void SetServer(TZETServer* AServer) { FServer = AServer; }
    TZETServer* Server() const { return FServer; }
    QTabWidget* Pages() const { return FPages; }
    QLineEdit* NameEdit() const { return FNameEdit; }
    QLineEdit* AddressEdit() const { return FAddressEdit; }
    QSpinBox* PortEdit() const { return FPortEdit; }
    QPushButton* TestButton() const { return FTestButton; }
    QRadioButton* NoStartDocumentRadioButton() const { return FNoStartDocumentRadioButton; }
    QRadioButton* StartSpecificDocumentRadioButton() const { return FStartSpecificDocumentRadioButton; }
    QLineEdit* DocumentNameEdit() const { return FDocumentNameEdit; }
    QPushButton* SelectDocumentButton() const { return FSelectDocumentButton; }
    QPushButton* OkButton() const { return FOkButton; }
    QPushButton* CancelButton() const { return FCancelButton; }

protected:
    // The variant for new entries says so in its caption and texts.
    virtual bool IsNewEntry() const { return false; }
    void LoadControls() override;
    void SaveControls() override;
    void UpdateControls() override;

private:
    void TestConnection();
    void SelectDocument();
    TZETServer* FServer = nullptr;
    TMarletGuid FDocumentID;
    QString FDocumentName;
    QTabWidget* FPages;
    QLineEdit* FNameEdit;
    QLineEdit* FAddressEdit;
    QSpinBox* FPortEdit;
    QPushButton* FTestButton;
    QRadioButton* FNoStartDocumentRadioButton;
    QRadioButton* FStartSpecificDocumentRadioButton;
    QLabel* FDocumentNameLabel;
    QLineEdit* FDocumentNameEdit;
    QPushButton* FSelectDocumentButton;
    QPushButton* FOkButton;
    QPushButton* FCancelButton;
};

// True on OK; AServer holds the edits.
bool ExecuteEditServerDialog(TZETServer* AServer);
