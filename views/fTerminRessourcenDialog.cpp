/*
 * Books resources for one plan entry and writes each change straight into the plan, so there is no
 * separate step to confirm. The left side shows the entry and what is assigned to it, the right
 * side the resources that may still be added. The add, replace and remove handlers change the
 * entry's assignment and then call FullRefresh, which recomputes the entry and rebuilds the lists
 * from it. The available list is built against the assigned list, so the assigned one has to be
 * filled first. FFilling counts running fills and silences the filter and selection signals they
 * raise.
 */
#include "views/fTerminRessourcenDialog.h"

#include "controls/MarletListView.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStorage.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Anwenden.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Konflikte.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"
#include "views/uImagesModule.h"

#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QSplitter>
#include <QTabWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace fTerminRessourcenDialog_ {

MARLET_RESOURCESTRING(STRDCaption, "Ressourcen buchen");
MARLET_RESOURCESTRING(STRDTermin, "Termin");
MARLET_RESOURCESTRING(STRDZugewiesen, "Zugewiesen");
MARLET_RESOURCESTRING(STRDRessourcen, "Ressourcen");
MARLET_RESOURCESTRING(STRDFilter, "Filter");
MARLET_RESOURCESTRING(STRDKategorie, "Kategorie");
MARLET_RESOURCESTRING(STRDMerkmal, "Merkmal");
MARLET_RESOURCESTRING(STRDRessource, "Ressource");
MARLET_RESOURCESTRING(STRDVerplant, "Verplant");
MARLET_RESOURCESTRING(STRDEntfernen, "Entfernen");
MARLET_RESOURCESTRING(STRDErsetzen, "Ersetzen");
MARLET_RESOURCESTRING(STRDHinzufuegen, " Hinzufügen");
MARLET_RESOURCESTRING(STRDSchliessen, "Schließen");

// Item data beyond Qt::UserRole, where Qt leaves the numbers to the application. The image role
// holds an image index; the state role holds 0 for a time conflict and -1 for none. ItemImageIndex
// and ItemStateIndex read them back.
constexpr int TRDImageRole = Qt::UserRole + 10;
constexpr int TRDStateRole = Qt::UserRole + 11;

// The right that MayBook asks for at levels 4, 3 and 2.
const QString TRDEditResources = QStringLiteral("TesmarOndo.EditResources");

// Creates a list with whole-row selection and no editing in place. The parent widget owns the
// result, so callers do not delete it.
TMarletListView* TRDListView(QWidget* AParent, const char* AName, const QStringList& AColumns, bool AHeader)
{
    auto* view = new TMarletListView(AParent);
    view->setObjectName(QString::fromLatin1(AName));
    view->SetColumns(AColumns);
    view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    if (!AHeader)
        view->header()->hide();
    return view;
}

// A resource or a room: what an assignment may hold and lose.
bool TRDIstZuweisbar(const TMarletDataObject* AObject)
{
    return DataCast<TZETRessource>(AObject) || DataCast<TZETRaum>(AObject);
}

} // namespace fTerminRessourcenDialog_

TTerminRessourcenDialog::TTerminRessourcenDialog(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fTerminRessourcenDialog_;
    setObjectName(QStringLiteral("TerminRessourcenDialog"));
    setWindowTitle(platform::ResStr(STRDCaption));
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("TerminRessourcenZuweisenDialog"));
    SetStorePlacement(true);

    auto* layout = new QVBoxLayout(this);
    FSplitter = new QSplitter(Qt::Horizontal, this);
    FSplitter->setChildrenCollapsible(false);
    // Created before FAuswahlPageControl, which makes it the first part of FSplitter. The page
    // control is thus the second part, whose width is stored and restored below.
    FLeftSplitter = new QSplitter(Qt::Vertical, FSplitter);
    FLeftSplitter->setChildrenCollapsible(false);

    auto* terminPages = new QTabWidget(FLeftSplitter);
    terminPages->setObjectName(QStringLiteral("TerminPageControl"));
    FValueList = TRDListView(terminPages, "ValueList", {QString(), QString()}, false);
    FValueList->setColumnWidth(0, 150);
    // Several rows can be marked here and in the assigned list, though the buttons act on a single
    // assigned object, the one SelectedAssigned returns.
    FValueList->setSelectionMode(QAbstractItemView::ExtendedSelection);
    terminPages->addTab(FValueList, platform::ResStr(STRDTermin));

    auto* ressourcenPages = new QTabWidget(FLeftSplitter);
    FRessourcenPageControl = ressourcenPages;
    ressourcenPages->setObjectName(QStringLiteral("RessourcenPageControl"));
    auto* assignedPage = new QWidget(ressourcenPages);
    auto* assignedLayout = new QVBoxLayout(assignedPage);
    FAuswahlListView = TRDListView(assignedPage, "AuswahlListView", {QString()}, false);
    FAuswahlListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    assignedLayout->addWidget(FAuswahlListView, 1);
    auto* assignedButtons = new QHBoxLayout;
    FEntfernenButton = new QPushButton(platform::ResStr(STRDEntfernen), assignedPage);
    FEntfernenButton->setObjectName(QStringLiteral("EntfernenButton"));
    FErsetzenButton = new QPushButton(platform::ResStr(STRDErsetzen), assignedPage);
    FErsetzenButton->setObjectName(QStringLiteral("ErsetzenButton"));
    FHinzufuegenButton = new QPushButton(platform::ResStr(STRDHinzufuegen), assignedPage);
    FHinzufuegenButton->setObjectName(QStringLiteral("HinzufuegenButton"));
    assignedButtons->addWidget(FEntfernenButton);
    assignedButtons->addWidget(FErsetzenButton);
    assignedButtons->addStretch(1);
    assignedButtons->addWidget(FHinzufuegenButton);
    assignedLayout->addLayout(assignedButtons);
    ressourcenPages->addTab(assignedPage, platform::ResStr(STRDZugewiesen));

    FAuswahlPageControl = new QTabWidget(FSplitter);
    FAuswahlPageControl->setObjectName(QStringLiteral("AuswahlPageControl"));
    auto* resourcesPage = new QWidget(FAuswahlPageControl);
    resourcesPage->setObjectName(QStringLiteral("tshRessourcen"));
    auto* resourcesLayout = new QVBoxLayout(resourcesPage);
    auto* filter = new QGroupBox(platform::ResStr(STRDFilter), resourcesPage);
    filter->setObjectName(QStringLiteral("FilterGroupBox"));
    auto* filterLayout = new QHBoxLayout(filter);
    filterLayout->addWidget(new QLabel(platform::ResStr(STRDKategorie), filter));
    FKategorieComboBox = new QComboBox(filter);
    FKategorieComboBox->setObjectName(QStringLiteral("KategorieComboBox"));
    filterLayout->addWidget(FKategorieComboBox, 1);
    filterLayout->addWidget(new QLabel(platform::ResStr(STRDMerkmal), filter));
    FMerkmalComboBox = new QComboBox(filter);
    FMerkmalComboBox->setObjectName(QStringLiteral("MerkmalComboBox"));
    filterLayout->addWidget(FMerkmalComboBox, 1);
    resourcesLayout->addWidget(filter);
    FRessourcenListView = TRDListView(resourcesPage, "RessourcenListView",
                                      {platform::ResStr(STRDRessource), platform::ResStr(STRDVerplant)}, true);
    FRessourcenListView->setColumnWidth(0, 180);
    FRessourcenListView->setColumnWidth(1, 300);
    resourcesLayout->addWidget(FRessourcenListView, 1);
    FAuswahlPageControl->addTab(resourcesPage, platform::ResStr(STRDRessourcen));
    layout->addWidget(FSplitter, 1);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch(1);
    FCancelButton = new QPushButton(platform::ResStr(STRDSchliessen), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    // Escape triggers the same button, so both ways of closing end with mrOk.
    FCancelButton->setShortcut(QKeySequence(Qt::Key_Escape));
    bottom->addWidget(FCancelButton);
    layout->addLayout(bottom);

    // Creation: the resources page only when the plan has resources.
    FAuswahlPageControl->setTabVisible(0, GetPlan()->Ressourcen()->Count() > 0);

    // The choice's width and the assigned list's height are kept with the
    // placement; the splitters know their sizes once the dialog is laid out.
    OnLoadProperties = [this](TMarletForm*) {
        if (!Storage())
            return;
        // -1 stands for "nothing stored"; the threshold in OnShow then leaves the splitter as laid
        // out.
        FAuswahlBreite = Storage()->ReadInteger(StorageKey(), QStringLiteral("AuswahlPageControlWidth"), -1);
        FRessourcenHoehe = Storage()->ReadInteger(StorageKey(), QStringLiteral("RessourcenPageControlHeight"), -1);
    };
    OnShow = [this](TMarletForm*) {
        this->layout()->activate();
        // Gives the second part its stored size and the first part the rest: 760 in all with 300
        // stored becomes 460 and 300. Values under 20, including -1, are ignored, and the first
        // part gets at least 1 when the stored size exceeds the total.
        auto keep = [](QSplitter* ASplitter, int32_t ASecond) {
            if (ASecond < 20)
                return;
            const QList<int> sizes = ASplitter->sizes();
            const int total = sizes.value(0) + sizes.value(1);
            ASplitter->setSizes({std::max(1, total - ASecond), ASecond});
        };
        keep(FSplitter, FAuswahlBreite);
        keep(FLeftSplitter, FRessourcenHoehe);
    };
    OnSaveProperties = [this](TMarletForm*) {
        if (!Storage())
            return;
        // These widgets are the second parts of their splitters, matching what the restoring code
        // expects as ASecond.
        Storage()->WriteInteger(StorageKey(), QStringLiteral("AuswahlPageControlWidth"), FAuswahlPageControl->width());
        Storage()->WriteInteger(StorageKey(), QStringLiteral("RessourcenPageControlHeight"),
                                FRessourcenPageControl->height());
    };
    // The changes are already in the plan when the dialog closes, so mrOk does not mean that
    // something was changed.
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrOk); });
    connect(FHinzufuegenButton, &QPushButton::clicked, this, [this] { HinzufuegenButtonClick(); });
    connect(FErsetzenButton, &QPushButton::clicked, this, [this] { ErsetzenButtonClick(); });
    connect(FEntfernenButton, &QPushButton::clicked, this, [this] { EntfernenButtonClick(); });
    connect(FAuswahlListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    connect(FRessourcenListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    // A double click selects the row first, so the add handler finds it through SelectedResource
    // just as after a click on the button.
    connect(FRessourcenListView, &QTreeWidget::itemDoubleClicked, this,
            [this](QTreeWidgetItem*, int) { HinzufuegenButtonClick(); });
    // A change of either filter rebuilds the available list. FormShow also sets off these signals
    // while it fills the boxes, which the FFilling test in RessourcenFilterChange absorbs.
    for (QComboBox* box : {FKategorieComboBox, FMerkmalComboBox})
        connect(box, &QComboBox::currentIndexChanged, this, [this] { RessourcenFilterChange(); });
    resize(760, 480);
}

// Has to be called before the dialog is shown, because FormShow fills the lists from the entry.
// The pointers are not owned, and the entry itself is altered when an assignment is created or
// dropped.
void TTerminRessourcenDialog::SetPlaneintrag(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt)
{
    FPlaneintrag = APlaneintrag;
    FPlanobjekt = APlanobjekt;
}

bool TTerminRessourcenDialog::RessourcenTabVisible() const
{
    return FAuswahlPageControl->isTabVisible(0);
}

int32_t TTerminRessourcenDialog::ItemImageIndex(const QTreeWidgetItem* AItem)
{
    return AItem ? AItem->data(0, fTerminRessourcenDialog_::TRDImageRole).toInt() : -1;
}

int32_t TTerminRessourcenDialog::ItemStateIndex(const QTreeWidgetItem* AItem)
{
    // -1 is returned both for a missing item and for an object without a conflict, so callers
    // cannot tell the two apart.
    return AItem ? AItem->data(0, fTerminRessourcenDialog_::TRDStateRole).toInt() : -1;
}

// Tests the levels from the widest to the narrowest, and the first that applies decides.
// FillAvailable uses it to leave out rows, and the add and replace handlers ask again before they
// touch the plan.
bool TTerminRessourcenDialog::MayBook(const TZETRessource* ARessource)
{
    using namespace fTerminRessourcenDialog_;
    if (HasRight(TRDEditResources, 4))
        return true;
    // Level 3 covers the own groups' resources; the rest falls to level 2,
    // which covers the user's own.
    if (HasRight(TRDEditResources, 3) && IsInOwnTeams(ARessource))
        return true;
    return HasRight(TRDEditResources, 2) && IsOwnDataObject(ARessource);
}

void TTerminRessourcenDialog::showEvent(QShowEvent* AEvent)
{
    TAbstractForm::showEvent(AEvent);
    // Spontaneous events come from the window system, for instance when a minimised window is
    // restored. FShown limits FormShow to the first real showing, as another run would reset both
    // filters.
    if (!FShown && !AEvent->spontaneous()) {
        FShown = true;
        FormShow();
    }
}

void TTerminRessourcenDialog::FormShow()
{
    const TZETPlan* plan = GetPlan();
    // Filling the boxes and resetting their index raises change signals. Without the counter each
    // of them could rebuild the available list before the dialog is ready.
    ++FFilling;
    FillImageComboBox(FKategorieComboBox, plan->Verzeichnisse()->Ressourcenkategorien(), nullptr, false);
    FillImageComboBox(FMerkmalComboBox, plan->Verzeichnisse()->Ressourcenmerkmale(), nullptr, false);
    // No selected row means no filter, so the list starts with every category and feature.
    FKategorieComboBox->setCurrentIndex(-1);
    FMerkmalComboBox->setCurrentIndex(-1);
    // Released before FullRefresh; at a count above 0 the UpdateButtons call at its end would
    // return without effect.
    --FFilling;
    FullRefresh();
    connect(FAuswahlPageControl, &QTabWidget::currentChanged, this, [this] { FullRefresh(); },
            Qt::UniqueConnection);
}

// Called after each change to the assignment. Without an entry it returns at once and leaves the
// lists as they are.
void TTerminRessourcenDialog::FullRefresh()
{
    if (!FPlaneintrag)
        return;
    ++FFilling;
    // Comes first, so that the details and the conflict checks below use the entry as it stands
    // after the last change.
    AktualisierePlaneintrag(FPlaneintrag, true, false);
    FillPlaneintragDetailsListView(FValueList, FPlaneintrag, FPlanobjekt, 0, true);
    // This order is required: FillAvailable reads the rows of the assigned list to leave those
    // objects out.
    FillAssigned();
    FillAvailable();
    --FFilling;
    // The selection signals during the fill were ignored, so the buttons are brought up to date
    // here, once the counter is back down.
    UpdateButtons();
}

// Lists the objects of the entry's assignment and, after them, those of an additional change. The
// entry must not be null, which FullRefresh ensures.
void TTerminRessourcenDialog::FillAssigned()
{
    using namespace fTerminRessourcenDialog_;
    FAuswahlListView->ClearItems();
    const TZETTermin* termin = FPlaneintrag->Termin();
    auto add = [&](const TMarletDataList* AList) {
        for (int32_t i = 0; i < AList->Count(); ++i) {
            auto* object = dynamic_cast<TZETDataObject*>(AList->GetItem(i));
            // Anything that is not a TZETDataObject has no display text to offer here and is
            // skipped.
            if (!object)
                continue;
            // The items hold the objects as data objects, which the buttons read back.
            QTreeWidgetItem* item = FAuswahlListView->AddItem(GetObjektAnzeigetext(object, true), {},
                                                              static_cast<TMarletDataObject*>(object));
            item->setData(0, TRDImageRole, GetObjectImageIndex(object));
            item->setIcon(0, SmallImageIcon(GetObjectImageIndex(object)));
            const bool busy = HatZeitkonflikt(object, true, true, termin, false, FPlaneintrag->Start(),
                                              FPlaneintrag->Finish());
            // Marks the object when it has a time conflict between the entry's start and finish.
            // It stays in the list either way.
            item->setData(0, TRDStateRole, busy ? 0 : -1);
        }
    };
    // Both sources end up in one list, but the buttons look objects up in the assignment's Neu
    // list alone.
    if (const TZETZuweisung* zuweisung = FPlaneintrag->Zuweisung())
        add(zuweisung->Neu());
    if (const auto* zusatz = DataCast<TZETZusatzAenderung>(FPlaneintrag->Aenderung()))
        add(zusatz->Neu());
}

// Offers the resources that pass the filters, are available, are not assigned yet and may be
// booked by the user. A time conflict does not exclude a resource; it is marked and explained in
// the second column.
void TTerminRessourcenDialog::FillAvailable()
{
    using namespace fTerminRessourcenDialog_;
    FRessourcenListView->ClearItems();
    const TZETPlan* plan = GetPlan();
    const auto* kategorie = DataCast<TZETRessourcenkategorie>(
        GetImageComboBoxItem(FKategorieComboBox, plan->Verzeichnisse()->Ressourcenkategorien()));
    const auto* merkmal = DataCast<TZETRessourcenmerkmal>(
        GetImageComboBoxItem(FMerkmalComboBox, plan->Verzeichnisse()->Ressourcenmerkmale()));
    TZETTermin* termin = FPlaneintrag->Termin();
    const TZETDateTime start = FPlaneintrag->Start();
    const TZETDateTime finish = FPlaneintrag->Finish();
    const TZETRessourcenliste* ressourcen = plan->Ressourcen();
    for (int32_t i = 0; i < ressourcen->Count(); ++i) {
        TZETRessource* ressource = ressourcen->GetItem(i);
        // A null category or feature sets no condition. When both are chosen, a resource has to
        // match both.
        if ((kategorie && ressource->Kategorie() != kategorie) || (merkmal && ressource->Merkmal() != merkmal))
            continue;
        if (ressource->NichtVerfuegbar())
            continue;
        bool assigned = false;
        // Compares addresses after the same cast to TMarletDataObject that was used when the rows
        // were filled. The loop stops at the first match.
        for (int32_t k = 0; k < FAuswahlListView->ItemCount() && !assigned; ++k)
            assigned = TMarletListView::ItemData(FAuswahlListView->Item(k)) == static_cast<TMarletDataObject*>(ressource);
        if (assigned || !MayBook(ressource))
            continue;
        // Stays empty without a conflict, and also for a conflict of a kind not handled below; the
        // state role still shows the latter.
        QString verplant;
        const TZETDataObject* konflikt = FindZeitkonflikt(ressource, true, true, termin, true, true, start, finish);
        // An appointment is shown as date and slot, then "> ", then its text. A calendar entry
        // shows just its title, and an assignment is described by the appointment it belongs to.
        if (const auto* anderer = DataCast<TZETTermin>(konflikt)) {
            verplant = GetDatumStundeText(plan, false, false, start) + QStringLiteral("> ")
                       + GetTerminText(ressource, anderer, false, start);
        } else if (const auto* kalender = DataCast<TZETKalendereintrag>(konflikt)) {
            verplant = GetKalendereintragTitel(kalender);
        } else if (const auto* zuweisung = DataCast<TZETZuweisung>(konflikt)) {
            verplant = GetDatumStundeText(plan, false, false, start) + QStringLiteral("> ")
                       + GetTerminText(ressource, zuweisung->Termin(), false, start);
        }
        QTreeWidgetItem* item = FRessourcenListView->AddItem(GetObjektAnzeigetext(ressource, true), {verplant},
                                                             static_cast<TMarletDataObject*>(ressource));
        item->setData(0, TRDImageRole, GetObjectImageIndex(ressource));
        item->setIcon(0, SmallImageIcon(GetObjectImageIndex(ressource)));
        // Any conflict sets the mark, whichever text was built above.
        item->setData(0, TRDStateRole, konflikt ? 0 : -1);
    }
}

void TTerminRessourcenDialog::RessourcenFilterChange()
{
    // The first test drops the signals raised while the boxes are being filled, the second
    // protects FillAvailable, which uses the entry unchecked.
    if (FFilling > 0 || !FPlaneintrag)
        return;
    // A filter affects neither the entry nor its assignments, so the right-hand list alone is
    // rebuilt. That loses its selection, hence the button update after it.
    FillAvailable();
    UpdateButtons();
}

TMarletDataObject* TTerminRessourcenDialog::SelectedAssigned() const
{
    const QList<QTreeWidgetItem*> selected = FAuswahlListView->selectedItems();
    // Takes the first selected row even if several are marked. The pointer is read back as
    // TMarletDataObject, the type it was stored as.
    return selected.isEmpty() ? nullptr
                              : static_cast<TMarletDataObject*>(TMarletListView::ItemData(selected.first()));
}

TZETRessource* TTerminRessourcenDialog::SelectedResource() const
{
    const QList<QTreeWidgetItem*> selected = FRessourcenListView->selectedItems();
    return selected.isEmpty()
               ? nullptr
               : DataCast<TZETRessource>(static_cast<TMarletDataObject*>(TMarletListView::ItemData(selected.first())));
}

// Adding needs a selected resource, removing a selected assigned object, and replacing needs both.
void TTerminRessourcenDialog::UpdateButtons()
{
    // Rows are cleared and added during a fill, so the selection is not meaningful until
    // FullRefresh has finished.
    if (FFilling > 0)
        return;
    const bool resource = SelectedResource() != nullptr;
    const bool assigned = SelectedAssigned() != nullptr;
    FHinzufuegenButton->setEnabled(resource);
    FEntfernenButton->setEnabled(assigned);
    FErsetzenButton->setEnabled(resource && assigned);
}

void TTerminRessourcenDialog::HinzufuegenButtonClick()
{
    TZETRessource* ressource = SelectedResource();
    // The list offers only what the user may book; the check stays here
    // too, since the plan changes at once.
    if (!FPlaneintrag || !ressource || !MayBook(ressource))
        return;
    TZETPlan* plan = GetPlan();
    TZETZuweisung* zuweisung = FPlaneintrag->Zuweisung();
    // An entry without an assignment gets one on its first booking. It takes the entry's
    // appointment, start and finish, is added to the plan's list and then attached to the entry;
    // later bookings reuse it.
    if (!zuweisung) {
        zuweisung = NewDataObject<TZETZuweisung>(plan->Zuweisungen());
        zuweisung->SetATermin(FPlaneintrag->Termin());
        zuweisung->SetStart(FPlaneintrag->Start());
        zuweisung->SetEnde(FPlaneintrag->Finish());
        zuweisung->SetAenderungsstatus(TZETAenderungsStatus::aePublished);
        plan->Zuweisungen()->Add(zuweisung);
        FPlaneintrag->SetZuweisung(zuweisung);
    }
    // Keeps a resource from being entered twice in the same assignment.
    if (!zuweisung->Neu()->Contains(ressource))
        zuweisung->Neu()->Add(ressource);
    // Moves the resource from the right list to the left one, as the available list leaves out
    // what is assigned.
    FullRefresh();
}

void TTerminRessourcenDialog::ErsetzenButtonClick()
{
    using namespace fTerminRessourcenDialog_;
    TMarletDataObject* alt = SelectedAssigned();
    TZETRessource* neu = SelectedResource();
    TZETZuweisung* zuweisung = FPlaneintrag ? FPlaneintrag->Zuweisung() : nullptr;
    // The old object may be a resource or a room, while the new one is always a resource. An entry
    // without an assignment has nothing to replace.
    if (!TRDIstZuweisbar(alt) || !neu || !zuweisung || !MayBook(neu))
        return;
    const int32_t index = zuweisung->Neu()->IndexOf(alt);
    // An object that came from an additional change is not in this list; nothing is altered then.
    if (index < 0)
        return;
    // Inserting at the freed index keeps the order: replacing B in A, B, C by D gives A, D, C.
    zuweisung->Neu()->Delete(index);
    zuweisung->Neu()->Insert(index, neu);
    FullRefresh();
}

// Takes the selected object out of the assignment. Once the assignment is empty, it is dropped as
// well, so the next booking starts with a new one.
void TTerminRessourcenDialog::EntfernenButtonClick()
{
    using namespace fTerminRessourcenDialog_;
    TMarletDataObject* alt = SelectedAssigned();
    TZETZuweisung* zuweisung = FPlaneintrag ? FPlaneintrag->Zuweisung() : nullptr;
    if (!TRDIstZuweisbar(alt) || !zuweisung)
        return;
    const int32_t index = zuweisung->Neu()->IndexOf(alt);
    if (index >= 0)
        zuweisung->Neu()->Delete(index);
    if (zuweisung->Neu()->Count() == 0) {
        // The entry lets go of the assignment before the plan's list drops it, so it is not left
        // pointing at something that has gone from the plan.
        FPlaneintrag->SetZuweisung(nullptr);
        TZETZuweisungsliste* liste = GetPlan()->Zuweisungen();
        // The position is looked up because Delete works by index; an assignment that is not in
        // the list is passed over.
        const int32_t position = liste->IndexOf(zuweisung);
        if (position >= 0)
            liste->Delete(position);
    }
    // Runs even if nothing was found to remove, which brings the lists back in line with the
    // entry.
    FullRefresh();
}

bool ExecuteTerminRessourcenDialog(TZETPlaneintrag* APlaneintrag, TZETPlanobjekt* APlanobjekt)
{
    // The form is handed back through FreeForm instead of delete, also when showing it ends in an
    // exception.
    std::unique_ptr<TTerminRessourcenDialog, void (*)(TTerminRessourcenDialog*)> dialog(
        TMarletForm::CreateForm<TTerminRessourcenDialog>(ShellMainWindow()),
        [](TTerminRessourcenDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->SetPlaneintrag(APlaneintrag, APlanobjekt);
    // True says that the dialog was closed with its button or Escape, not that a booking was made.
    return dialog->ShowModal() == mrOk;
}
