/*
 * Edits one server entry: its name, address and port on one page, and the document to start with
 * on the other. LoadControls copies the entry into the controls and into FDocumentID and
 * FDocumentName, and SaveControls writes them back; between the two the entry itself is not
 * touched. Testing the connection and choosing a document work with the address as typed, over a
 * temporary channel and client, so the application's own connection is left alone. The dialog for
 * new entries builds on this class and differs through IsNewEntry and its caption.
 */
#include "remote/fEditServerDialog.h"

#include "foundation/MarletExceptions.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletUtils.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/fServerFileOpenDialog.h"
#include "remote/fServerLoginDialog.h"
#include "remote/fConnectToServerDialog.h"
#include "remote/uNetwork.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTabWidget>
#include <QVBoxLayout>

#include <memory>

namespace fEditServerDialog_ {
MARLET_RESOURCESTRING(SEditServerCaption, "Eigenschaften von \"%s\"");
MARLET_RESOURCESTRING(SEditServerPage, "Server");
MARLET_RESOURCESTRING(SEditDocumentPage, "Plandatei");
MARLET_RESOURCESTRING(SEditName, "Name");
MARLET_RESOURCESTRING(SEditAddress, "Netzwerkadresse");
MARLET_RESOURCESTRING(SEditAddressSample, "Beispiele: 127.0.0.1 oder localhost");
MARLET_RESOURCESTRING(SEditPort, "Port-Nummer");
MARLET_RESOURCESTRING(SEditPortDefault, "(Standard-Port ist %d)");
MARLET_RESOURCESTRING(SEditTest, "Server-Verbindung überprüfen");
MARLET_RESOURCESTRING(SEditTestText, "Klicken Sie auf \"Server-Verbindung überprüfen\", um eine Test-Verbindung mit "
                                     "der eingegebenen Server-Adresse aufzubauen.");
MARLET_RESOURCESTRING(SEditNoDocument, "Plandatei auswählen");
MARLET_RESOURCESTRING(SEditSpecificDocument, "Immer mit der folgenden Plandatei starten");
MARLET_RESOURCESTRING(SEditSelectDocument, "Plandatei auswählen...");
MARLET_RESOURCESTRING(SEditTestCaption, "Tesmar-Brovik");
MARLET_RESOURCESTRING(SEditTestSuccess, "Es wurde erfolgreich eine Test-Verbindung zum Tesmar Server aufgebaut.");
// Used instead of SEditTestSuccess when IsNewEntry() is true.
MARLET_RESOURCESTRING(SAddTestSuccess, "Es wurde erfolgreich eine Test-Verbindung zum Tesmar-Server aufgebaut.");

// The version the temporary client reports for itself when it talks to the server.
constexpr char TestClientVersion[] = "6.0.173";
// Shown only as a hint beside the port field; the field itself takes its value from the entry.
constexpr int DefaultServerPort = 8100;

// A channel and client of their own for the typed address; the client logs
// off when it goes.
struct TTestConnection
{
    // The channel gets its address before the client is created on top of it, so the client never
    // works with a channel that has no target.
    TTestConnection(const QString& AHost, uint16_t APort)
    {
        Channel.SetRemoteHost(AHost);
        Channel.SetRemotePort(APort);
        Client = std::make_unique<TMarletRemoteClient>(&Channel);
        Client->SetVersion(QString::fromLatin1(TestClientVersion));
    }
    // The order of these members matters. C++ destroys them in reverse, so the client goes first
    // and can still log off through the channel; swapped, it would be left with a pointer to a
    // destroyed channel.
    TMarletTCPRemoteChannel Channel;
    std::unique_ptr<TMarletRemoteClient> Client;
};

// Removes slashes at both ends and keeps those inside. For "//plan/" with its 7 characters, first
// stops at 2 and last at 6, so mid(2, 4) gives "plan". The bound first < last ends the loop on a
// text of slashes only, which yields an empty result.
QString TrimmedAddress(const QString& AText)
{
    qsizetype first = 0;
    qsizetype last = AText.size();
    while (first < last && AText.at(first) == QLatin1Char('/'))
        ++first;
    while (last > first && AText.at(last - 1) == QLatin1Char('/'))
        --last;
    return AText.mid(first, last - first);
}
} // namespace fEditServerDialog_

TEditServerDialog::TEditServerDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fEditServerDialog_;
    auto* layout = new QVBoxLayout(this);
    FPages = new QTabWidget(this);
    FPages->setObjectName(QStringLiteral("Pages"));
    auto* serverPage = new QWidget(FPages);
    auto* grid = new QGridLayout(serverPage);
    FNameEdit = new QLineEdit(serverPage);
    FNameEdit->setObjectName(QStringLiteral("NameEdit"));
    FAddressEdit = new QLineEdit(serverPage);
    FAddressEdit->setObjectName(QStringLiteral("AddressEdit"));
    FPortEdit = new QSpinBox(serverPage);
    FPortEdit->setObjectName(QStringLiteral("PortEdit"));
    // Exactly the range of uint16_t, so the casts of the port value further down lose nothing.
    FPortEdit->setRange(0, 65535);
    FTestButton = new QPushButton(platform::ResStr(SEditTest), serverPage);
    FTestButton->setObjectName(QStringLiteral("TestButton"));
    auto* testText = new QLabel(platform::ResStr(SEditTestText), serverPage);
    testText->setWordWrap(true);
    grid->addWidget(new QLabel(platform::ResStr(SEditName), serverPage), 0, 0);
    grid->addWidget(FNameEdit, 0, 1, 1, 2);
    grid->addWidget(new QLabel(platform::ResStr(SEditAddress), serverPage), 1, 0);
    grid->addWidget(FAddressEdit, 1, 1, 1, 2);
    grid->addWidget(new QLabel(platform::ResStr(SEditAddressSample), serverPage), 2, 1, 1, 2);
    grid->addWidget(new QLabel(platform::ResStr(SEditPort), serverPage), 3, 0);
    grid->addWidget(FPortEdit, 3, 1);
    grid->addWidget(new QLabel(platform::ResFormat(SEditPortDefault, DefaultServerPort), serverPage), 3, 2);
    grid->addWidget(testText, 4, 0, 1, 3);
    grid->addWidget(FTestButton, 5, 0, 1, 3);
    grid->setRowStretch(6, 1);
    FPages->addTab(serverPage, platform::ResStr(SEditServerPage));

    auto* documentPage = new QWidget(FPages);
    auto* documentLayout = new QVBoxLayout(documentPage);
    FNoStartDocumentRadioButton = new QRadioButton(platform::ResStr(SEditNoDocument), documentPage);
    FNoStartDocumentRadioButton->setObjectName(QStringLiteral("NoStartDocumentRadioButton"));
    FStartSpecificDocumentRadioButton = new QRadioButton(platform::ResStr(SEditSpecificDocument), documentPage);
    FStartSpecificDocumentRadioButton->setObjectName(QStringLiteral("StartSpecificDocumentRadioButton"));
    FDocumentNameLabel = new QLabel(platform::ResStr(SEditDocumentPage), documentPage);
    FDocumentNameEdit = new QLineEdit(documentPage);
    FDocumentNameEdit->setObjectName(QStringLiteral("DocumentNameEdit"));
    // The name is only shown here. It changes through SelectDocument, because a document is
    // identified by its ID, which cannot be typed.
    FDocumentNameEdit->setReadOnly(true);
    FSelectDocumentButton = new QPushButton(platform::ResStr(SEditSelectDocument), documentPage);
    FSelectDocumentButton->setObjectName(QStringLiteral("SelectDocumentButton"));
    documentLayout->addWidget(FNoStartDocumentRadioButton);
    documentLayout->addWidget(FStartSpecificDocumentRadioButton);
    auto* documentRow = new QHBoxLayout;
    documentRow->addWidget(FDocumentNameLabel);
    documentRow->addWidget(FDocumentNameEdit, 1);
    documentRow->addWidget(FSelectDocumentButton);
    documentLayout->addLayout(documentRow);
    documentLayout->addStretch(1);
    FPages->addTab(documentPage, platform::ResStr(SEditDocumentPage));
    layout->addWidget(FPages, 1);

    // Comes from the connect dialog's unit; the buttons are connected further down.
    AddServerDialogButtons(this, layout, FOkButton, FCancelButton);
    resize(480, 340);

    connect(FOkButton, &QPushButton::clicked, this, [this] {
        // The state is worked out afresh before the dialog closes, so OK is not accepted with an
        // empty name or address.
        UpdateControls();
        if (FOkButton->isEnabled())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FTestButton, &QPushButton::clicked, this, [this] { TestConnection(); });
    connect(FSelectDocumentButton, &QPushButton::clicked, this, [this] { SelectDocument(); });
    // The port is missing here because no button depends on it: the spin box always holds a valid
    // number.
    for (QLineEdit* edit : {FNameEdit, FAddressEdit})
        connect(edit, &QLineEdit::textChanged, this, [this] { UpdateControls(); });
    // Switching from one button to the other fires both signals and so updates twice, which does
    // no harm because UpdateControls only derives states from the controls.
    for (QRadioButton* radio : {FNoStartDocumentRadioButton, FStartSpecificDocumentRadioButton})
        connect(radio, &QRadioButton::toggled, this, [this] { UpdateControls(); });
    UpdateControls();
}

// Without an entry the controls stay as the constructor left them, so SetServer has to come before
// Execute.
void TEditServerDialog::LoadControls()
{
    using namespace fEditServerDialog_;
    if (!FServer)
        return;
    setWindowTitle(platform::ResFormat(SEditServerCaption, FServer->Name()));
    FPages->setCurrentIndex(0);
    FNameEdit->setText(FServer->Name());
    FAddressEdit->setText(FServer->Address());
    FPortEdit->setValue(FServer->Port());
    // Neither button stands for "the last document"; it stays unless the
    // user picks one of the two.
    FNoStartDocumentRadioButton->setAutoExclusive(false);
    // While a button is auto-exclusive, Qt does not let the checked one of a group be unchecked.
    // Exclusivity is therefore off while the two states are set, so that both can end up
    // unchecked.
    FStartSpecificDocumentRadioButton->setAutoExclusive(false);
    FNoStartDocumentRadioButton->setChecked(FServer->StartDocumentStrategy()
                                            == TZETServerStartDocumentStrategy::sdsNoDocument);
    FStartSpecificDocumentRadioButton->setChecked(FServer->StartDocumentStrategy()
                                                  == TZETServerStartDocumentStrategy::sdsSpecificDocument);
    // Back on for the user: from here a click on one button unchecks the other, and the state with
    // neither checked cannot be reached again by clicking.
    FNoStartDocumentRadioButton->setAutoExclusive(true);
    FStartSpecificDocumentRadioButton->setAutoExclusive(true);
    // No control shows the ID, so it is held in a field until SaveControls writes it back.
    FDocumentID = FServer->StartDocumentID();
    FDocumentName = FServer->StartDocumentName();
    FDocumentNameEdit->setText(FDocumentName);
}

// Derives the enabled states from the controls alone. A test needs only an address, while OK needs
// a name as well.
void TEditServerDialog::UpdateControls()
{
    FTestButton->setEnabled(!FAddressEdit->text().isEmpty());
    // Also false when neither button is checked, so the document row is usable only for a fixed
    // start document.
    const bool specific = FStartSpecificDocumentRadioButton->isChecked();
    for (QWidget* control : {static_cast<QWidget*>(FDocumentNameLabel), static_cast<QWidget*>(FDocumentNameEdit),
                             static_cast<QWidget*>(FSelectDocumentButton)})
        control->setEnabled(specific);
    FOkButton->setEnabled(!FNameEdit->text().isEmpty() && !FAddressEdit->text().isEmpty());
}

// Tries the address and port as typed, before anything is saved. Ping reports failure by
// exception, so reaching the message box means that the server answered.
void TEditServerDialog::TestConnection()
{
    using namespace fEditServerDialog_;
    try {
        // Declared inside the try block so that it ends with it: the normal cursor is back before
        // either the error or the success message appears. The connection, declared after it, is
        // closed first, still under the wait cursor.
        const TMarletWaitCursorScope waitCursor;
        TTestConnection connection(FAddressEdit->text(), uint16_t(FPortEdit->value()));
        connection.Client->Ping();
    } catch (const std::exception& error) {
        ShowServerError(error);
        return;
    }
    TMarletMsgBox box;
    box.Caption = platform::ResStr(SEditTestCaption);
    box.Icon = TMarletMsgBoxIcon::mbiInformation;
    box.SetMsgText(QStringList{platform::ResStr(IsNewEntry() ? SAddTestSuccess : SEditTestSuccess)});
    box.Execute();
}

void TEditServerDialog::SelectDocument()
{
    using namespace fEditServerDialog_;
    try {
        // One connection serves both dialogs below. It lasts until the end of the try block, so
        // the client stays logged in while the user browses the files.
        TTestConnection connection(FAddressEdit->text(), uint16_t(FPortEdit->value()));
        FDocumentName.clear();
        TGUID id{};
        QString name;
        // The order is needed: the first dialog logs the client in and the second uses the same
        // client to list the documents. If the login is cancelled, && skips the file dialog.
        if (ExecuteServerLoginDialog(connection.Client.get())
            && ExecuteServerFileOpenDialog(connection.Client.get(), id, name)) {
            // ID and name are taken over together, and only after both dialogs were confirmed.
            FDocumentID = id;
            FDocumentName = name;
        }
    } catch (const std::exception& error) {
        ShowServerError(error);
    }
    FDocumentNameEdit->setText(FDocumentName);
}

// Writes the controls back to the entry. If neither radio button is checked, the three start
// document values are not touched, so an entry set to open the last document keeps that setting.
void TEditServerDialog::SaveControls()
{
    using namespace fEditServerDialog_;
    if (!FServer)
        return;
    FServer->SetName(FNameEdit->text());
    // Slashes around the address are dropped only here; the test uses the text just as it was
    // typed.
    FServer->SetAddress(TrimmedAddress(FAddressEdit->text()));
    FServer->SetPort(uint16_t(FPortEdit->value()));
    if (FNoStartDocumentRadioButton->isChecked()) {
        // Clears ID and name along with the strategy, so no earlier document stays behind in the
        // entry.
        FServer->SetStartDocumentID(TMarletGuid());
        FServer->SetStartDocumentName(QString());
        FServer->SetStartDocumentStrategy(TZETServerStartDocumentStrategy::sdsNoDocument);
    } else if (FStartSpecificDocumentRadioButton->isChecked()) {
        // These come from the fields, not from the edit: either the values loaded from the entry
        // or those chosen in SelectDocument.
        FServer->SetStartDocumentID(FDocumentID);
        FServer->SetStartDocumentName(FDocumentName);
        FServer->SetStartDocumentStrategy(TZETServerStartDocumentStrategy::sdsSpecificDocument);
    }
}

// Works directly on AServer, which must stay alive until the dialog has closed. The entry is set
// before Execute because the controls are filled from it there.
bool ExecuteEditServerDialog(TZETServer* AServer)
{
    std::unique_ptr<TEditServerDialog> dialog(TMarletForm::CreateForm<TEditServerDialog>());
    dialog->SetServer(AServer);
    return dialog->Execute();
}
