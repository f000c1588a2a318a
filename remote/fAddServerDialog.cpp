#include "remote/fAddServerDialog.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletI18n.h"
#include "remote/uNetwork.h"

#include <memory>

namespace fAddServerDialog_ {
MARLET_RESOURCESTRING(SAddServerCaption, "Server hinzufügen");
} // namespace fAddServerDialog_

TAddServerDialog::TAddServerDialog(QWidget* AOwner) : TEditServerDialog(AOwner) {}

void TAddServerDialog::LoadControls()
{
    TEditServerDialog::LoadControls();
    setWindowTitle(platform::ResStr(fAddServerDialog_::SAddServerCaption));
}

bool ExecuteAddServerDialog(TZETServer*& AServer)
{
    AServer = nullptr;
    TZETNetwork* network = Network();
    if (!network)
        return false;
    // The new entry has the values of a new list entry but joins the list
    // only on OK, so a cancel leaves the list as it was.
    const bool wasModified = network->Modified();
    auto* server = NewDataObject<TZETServer>(network->Servers());
    std::unique_ptr<TAddServerDialog> dialog(TMarletForm::CreateForm<TAddServerDialog>());
    dialog->SetServer(server);
    if (!dialog->Execute()) {
        TMarletDataAbstractObject::Release(server);
        network->SetModified(wasModified);
        return false;
    }
    network->Servers()->Add(server);
    AServer = server;
    return true;
}
