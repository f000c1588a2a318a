/*
 * Wraps a tree view whose model, TSammlungDataSource, does the work on the collection.
 * ExecuteSammlungDialog creates the form, SetSammlung hands the model the collection together with
 * the open plan's lists, and the modal run follows. The close button and Escape both end it with
 * mrOk, so neither of them counts as a cancel.
 */
#include "views/fSammlungDialog.h"

#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "views/ViewsShell.h"
#include "views/uSammlungDataSource.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeView>
#include <QVBoxLayout>

#include <memory>

namespace fSammlungDialog_ {
MARLET_RESOURCESTRING(SSmSammlung, "Sammlung");
MARLET_RESOURCESTRING(SSmSchliessen, "Schließen");
MARLET_RESOURCESTRING(SSmExpandieren, "Alle expandieren");
MARLET_RESOURCESTRING(SSmSchliessenAlle, "Alle schließen");
} // namespace fSammlungDialog_

TSammlungDialog::TSammlungDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner)
{
    using namespace fSammlungDialog_;
    setObjectName(QStringLiteral("SammlungDialog"));
    SetStorageKey(QStringLiteral("SammlungDialog"));
    setWindowTitle(platform::ResStr(SSmSammlung));
    auto* layout = new QVBoxLayout(this);
    FDataSource = new TSammlungDataSource(this);
    FTree = new QTreeView(this);
    FTree->setObjectName(QStringLiteral("SammlungTreeList"));
    FTree->setModel(FDataSource);
    // With uniform heights the view measures one row and reuses the result, so rows of differing
    // height must not be added to the model.
    FTree->setUniformRowHeights(true);
    FTree->header()->setStretchLastSection(true);
    layout->addWidget(FTree, 1);
    auto* buttons = new QHBoxLayout();
    auto* expand = new QPushButton(platform::ResStr(SSmExpandieren), this);
    auto* collapse = new QPushButton(platform::ResStr(SSmSchliessenAlle), this);
    FCloseButton = new QPushButton(platform::ResStr(SSmSchliessen), this);
    FCloseButton->setObjectName(QStringLiteral("CloseButton"));
    FCloseButton->setDefault(true);
    buttons->addWidget(expand);
    buttons->addWidget(collapse);
    buttons->addStretch(1);
    buttons->addWidget(FCloseButton);
    layout->addLayout(buttons);
    connect(expand, &QPushButton::clicked, this, [this] { AlleExpandieren(); });
    connect(collapse, &QPushButton::clicked, this, [this] { AlleSchliessen(); });
    connect(FCloseButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    resize(360, 480);
}

// The lists reach the model in the order they are pushed here. Without an open plan the vector
// stays empty, but the model is still told about the collection.
void TSammlungDialog::SetSammlung(TZETViewInfo* ASammlung)
{
    TZETPlan* plan = GetPlan();
    std::vector<TMarletDataList*> listen;
    if (plan) {
        listen.push_back(plan->Klassen());
        listen.push_back(plan->Lehrer());
        listen.push_back(plan->Raeume());
        listen.push_back(plan->Faecher());
    }
    FDataSource->SetSammlung(ASammlung, std::move(listen));
}

void TSammlungDialog::AlleExpandieren()
{
    FTree->expandAll();
}

void TSammlungDialog::AlleSchliessen()
{
    FTree->collapseAll();
}

// Escape goes through the button's click and so ends with mrOk like the button itself; it never
// reaches the base class.
void TSammlungDialog::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        FCloseButton->click();
        AEvent->accept();
        return;
    }
    TAbstractDialog::keyPressEvent(AEvent);
}

// A null collection returns false before a form is created. The custom deleter hands the form to
// FreeForm, the counterpart of CreateForm, on every way out, exceptions included.
bool ExecuteSammlungDialog(TZETViewInfo* ASammlung)
{
    if (!ASammlung)
        return false;
    std::unique_ptr<TSammlungDialog, void (*)(TSammlungDialog*)> dialog(
        TMarletForm::CreateForm<TSammlungDialog>(ShellMainWindow()),
        [](TSammlungDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->SetSammlung(ASammlung);
    return dialog->Execute();
}
