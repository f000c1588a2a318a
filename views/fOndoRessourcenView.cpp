/*
 * Assigns resources to a room: the left grid offers available resources that are not in the room,
 * the right one lists those that are. FViewInfo holds the current room, and changing it or moving
 * a resource leads to UpdateContent, which refills both sides from the plan. AddResources and
 * RemoveResource change the resource's room and finish through Moved. The name box and the barcode
 * field mirror each other, with FFilling holding back their handlers while code changes them.
 * InitListView must run before the other methods, as it creates the view info and the widgets.
 */
#include "views/fOndoRessourcenView.h"

#include "controls/uColors.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uSchluessel.h"
#include "views/ViewsShell.h"
#include "views/fAuswahlDialog.h"
#include "views/fOndoMainView.h"
#include "views/uGridLayout.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uRessourcenEinsatzDataSource.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QStandardItemModel>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

namespace fOndoRessourcenView_ {
MARLET_RESOURCESTRING(SRvRessourcen, "Ressourcen");
MARLET_RESOURCESTRING(SRvNeueRessource, "Neue Ressource");
MARLET_RESOURCESTRING(SRvName, "Name:");
MARLET_RESOURCESTRING(SRvBarcode, "Barcode:");
// UpdateListCommands replaces %d as plain text with the number of selected rows, so a translation
// has to keep it.
MARLET_RESOURCESTRING(SRvMarkiert, "%d ausgewählt");
MARLET_RESOURCESTRING(SRvHinzufuegen, "Hinzufügen");
MARLET_RESOURCESTRING(SRvRessourcenliste, "Ressourcenliste");
MARLET_RESOURCESTRING(SRvSpalteName, "Name");
MARLET_RESOURCESTRING(SRvSpalteBezeichnung, "Bezeichnung");
MARLET_RESOURCESTRING(SRvSpalteKategorie, "Kategorie");
MARLET_RESOURCESTRING(SRvSpalteMerkmal, "Merkmal");
MARLET_RESOURCESTRING(SRvSpalteAktion, "Aktion");
MARLET_RESOURCESTRING(SRvEntfernen, "Entfernen");

// The barcode field looks up a resource when its text reaches exactly this length; shorter or
// longer text leaves the choice alone.
constexpr int RvBarcodeLaenge = 13;
// Role under which the first item of a room row carries the address of its resource.
constexpr int RvRessourceRole = Qt::UserRole + 31;
TOndoRessourcenViewForm* gInstance = nullptr;

// Selecting whole rows matters here: selectedRows(), which counts and collects the resources to
// add, reports a row only when all its columns are selected.
QTableView* RvGrid(QWidget* AParent, const char* AName)
{
    auto* grid = new QTableView(AParent);
    grid->setObjectName(QLatin1String(AName));
    grid->setSelectionBehavior(QAbstractItemView::SelectRows);
    grid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->verticalHeader()->hide();
    grid->horizontalHeader()->setStretchLastSection(true);
    grid->setWordWrap(false);
    return grid;
}
} // namespace fOndoRessourcenView_

const QString TOndoRessourcenViewForm::LayoutKey = QStringLiteral("Software\\Korbel Systems\\Tesmar 6\\Ondo\\Ressourceplan");

TOndoRessourcenViewForm::TOndoRessourcenViewForm(QWidget* AOwner)
    : TTesmarListForm(AOwner)
{
    setObjectName(QStringLiteral("OndoRessourcenView"));
    fOndoRessourcenView_::gInstance = this;
}

TOndoRessourcenViewForm::~TOndoRessourcenViewForm()
{
    // Hands the room to the options, where SelectStartRoom looks first, so the next form opens
    // with it. This has to come before FViewInfo is released, because Raum() reads it.
    if (TTesmarOptions* options = GetOptions(); options && Raum())
        options->ViewInfo1()->AssignObject(Raum());
    // The grids are null if InitListView never ran. The layouts are stored before the model is
    // taken away, since a header without a model has no columns left to store.
    if (FRessourcenGrid && FRoomGrid) {
        StoreGridLayout(FRessourcenGrid->horizontalHeader(), LayoutKey, QString(), QStringLiteral("Ressources3"));
        StoreGridLayout(FRoomGrid->horizontalHeader(), LayoutKey, QString(), QStringLiteral("RoomRessources2"));
        SetGrid(nullptr);
        FRessourcenGrid->setModel(nullptr);
    }
    TMarletDataAbstractObject::Release(FViewInfo);
    FViewInfo = nullptr;
    if (fOndoRessourcenView_::gInstance == this)
        fOndoRessourcenView_::gInstance = nullptr;
}

TOndoRessourcenViewForm* TOndoRessourcenViewForm::Instance()
{
    return fOndoRessourcenView_::gInstance;
}

// Builds the widgets, restores the column layouts, and connects the signals only then, so that the
// setup does not set off the handlers. It ends by choosing the room but does not fill the lists;
// UpdateContent does that.
void TOndoRessourcenViewForm::InitListView()
{
    using namespace fOndoRessourcenView_;
    using platform::ResStr;
    // Owned by the form and released in its destructor. SelectStartRoom at the end uses it without
    // a check.
    FViewInfo = NewDataObject<TZETViewInfo>();
    if (TTesmarOptions* options = GetOptions()) {
        options->SetStartView(TZETStartView::vRessourcenplan);
        options->SetViewRessourcenplan(TZETViewRessourcenplan::vrRaumRessourcen);
    }
    auto* root = new QHBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("NavbarSplitter"));
    root->addWidget(splitter);

    auto* auswahl = new QWidget(splitter);
    auswahl->setObjectName(QStringLiteral("AuswahlPanel"));
    auto* auswahlLayout = new QVBoxLayout(auswahl);
    auswahlLayout->setContentsMargins(0, 0, 0, 0);
    auto* auswahlHeader = new QLabel(ResStr(SRvRessourcen), auswahl);
    auswahlHeader->setObjectName(QStringLiteral("RessourcenHeaderPanel"));
    auswahlLayout->addWidget(auswahlHeader);
    FRessourcenGrid = RvGrid(auswahl, "RessourcenGridView");
    FDataSource = new TRessourcenEinsatzDataSource(this);
    FRessourcenGrid->setModel(FDataSource);
    auswahlLayout->addWidget(FRessourcenGrid, 1);

    auto* client = new QWidget(splitter);
    client->setObjectName(QStringLiteral("RaumPanel"));
    // The panels keep the window colour under the screen's accent, so that
    // their labels read.
    for (QWidget* panel : { auswahl, client }) {
        panel->setAutoFillBackground(true);
        QPalette palette = panel->palette();
        palette.setColor(QPalette::Window, palette.color(QPalette::Base));
        panel->setPalette(palette);
    }
    auto* clientLayout = new QVBoxLayout(client);
    auto* header = new QHBoxLayout;
    FPrevButton = new QToolButton(client);
    FPrevButton->setObjectName(QStringLiteral("PrevDataCommand"));
    FPrevButton->setArrowType(Qt::LeftArrow);
    // Holding the button down keeps stepping through the rooms until UpdateContent disables it at
    // the first one; the next button does the same towards the last.
    FPrevButton->setAutoRepeat(true);
    FNextButton = new QToolButton(client);
    FNextButton->setObjectName(QStringLiteral("NextDataCommand"));
    FNextButton->setArrowType(Qt::RightArrow);
    FNextButton->setAutoRepeat(true);
    FHeaderButton = new QPushButton(client);
    FHeaderButton->setObjectName(QStringLiteral("HeaderButton"));
    FHeaderButton->setFlat(true);
    QFont headerFont = FHeaderButton->font();
    // Six points above the button's normal font, so 9 becomes 15.
    headerFont.setPointSize(headerFont.pointSize() + 6);
    headerFont.setBold(true);
    FHeaderButton->setFont(headerFont);
    header->addWidget(FPrevButton);
    header->addWidget(FNextButton);
    header->addWidget(FHeaderButton, 1);
    clientLayout->addLayout(header);

    auto* group = new QGroupBox(ResStr(SRvNeueRessource), client);
    group->setObjectName(QStringLiteral("TopGroupBox"));
    auto* form = new QFormLayout(group);
    FNameComboBox = new QComboBox(group);
    FNameComboBox->setObjectName(QStringLiteral("NameComboBox"));
    FBarcodeEdit = new QLineEdit(group);
    FBarcodeEdit->setObjectName(QStringLiteral("BarcodeTextEdit"));
    form->addRow(ResStr(SRvName), FNameComboBox);
    form->addRow(ResStr(SRvBarcode), FBarcodeEdit);
    auto* buttons = new QHBoxLayout;
    FMarkiertLabel = new QLabel(group);
    FMarkiertLabel->setObjectName(QStringLiteral("MarkiertLabel"));
    FAddButton = new QPushButton(ResStr(SRvHinzufuegen), group);
    FAddButton->setObjectName(QStringLiteral("AddButton"));
    FAddButton->setDefault(true);
    buttons->addWidget(FMarkiertLabel, 1);
    buttons->addWidget(FAddButton);
    form->addRow(buttons);
    clientLayout->addWidget(group);

    auto* listLabel = new QLabel(ResStr(SRvRessourcenliste), client);
    clientLayout->addWidget(listLabel);
    FRoomGrid = RvGrid(client, "RoomGridView");
    // The five columns match the labels below and the items FillRoomResources creates; the last
    // one holds the remove buttons.
    FRoomModel = new QStandardItemModel(0, 5, this);
    FRoomModel->setHorizontalHeaderLabels({ ResStr(SRvSpalteName), ResStr(SRvSpalteBezeichnung),
                                            ResStr(SRvSpalteKategorie), ResStr(SRvSpalteMerkmal),
                                            ResStr(SRvSpalteAktion) });
    FRoomGrid->setModel(FRoomModel);
    clientLayout->addWidget(FRoomGrid, 1);
    FFooterLabel = new QLabel(client);
    FFooterLabel->setObjectName(QStringLiteral("FooterLabel"));
    FFooterLabel->setWordWrap(true);
    clientLayout->addWidget(FFooterLabel);
    // The resources' list has the most columns: on a wide screen it takes
    // its share of the width instead of leaving it to the room's list.
    splitter->setStretchFactor(0, 3);
    splitter->setStretchFactor(1, 2);
    splitter->setSizes({ 600, 500 });

    // Without a stored layout this stays false, and UpdateContent fits the columns to their
    // contents once the list has rows.
    FColumnsSized = RestoreGridLayout(FRessourcenGrid->horizontalHeader(), LayoutKey, QString(),
                                      QStringLiteral("Ressources3"));
    RestoreGridLayout(FRoomGrid->horizontalHeader(), LayoutKey, QString(), QStringLiteral("RoomRessources2"));

    connect(FPrevButton, &QToolButton::clicked, this, [this] { GotoPrev(); });
    connect(FNextButton, &QToolButton::clicked, this, [this] { GotoNext(); });
    connect(FHeaderButton, &QPushButton::clicked, this, [this] { ChooseRoom(); });
    connect(FAddButton, &QPushButton::clicked, this, [this] { AddResources(); });
    // Must follow setModel, which gives the grid the selection model connected here.
    connect(FRessourcenGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateListCommands(); });
    connect(FNameComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (FFilling)
            return;
        // Choosing a name shows its barcode.
        if (TZETRessource* r = ChosenRessource()) {
            // Without the flag, setting the text would set off the barcode handler, which would
            // search for the resource just chosen.
            FFilling = true;
            FBarcodeEdit->setText(r->Barcode());
            FFilling = false;
        }
        UpdateListCommands();
    });
    // The search starts by itself with the last character, so a typed or scanned code needs no
    // further key to choose its resource.
    connect(FBarcodeEdit, &QLineEdit::textChanged, this, [this](const QString& AText) {
        if (!FFilling && AText.size() == fOndoRessourcenView_::RvBarcodeLaenge)
            ChooseByBarcode();
    });
    // Return adds only if the complete code led to a resource in the name box. An unknown code
    // leaves nothing chosen, so selected rows are not moved by accident.
    connect(FBarcodeEdit, &QLineEdit::returnPressed, this, [this] {
        if (FBarcodeEdit->text().size() == fOndoRessourcenView_::RvBarcodeLaenge && ChosenRessource())
            AddResources();
    });
    SetGrid(FRessourcenGrid);
    SelectStartRoom();
}

// Null before InitListView, and also when the view info holds an object that is not a room or none
// at all; callers have to expect this.
TZETRaum* TOndoRessourcenViewForm::Raum() const
{
    return FViewInfo ? DataCast<TZETRaum>(FViewInfo->Stammobjekt()) : nullptr;
}

// Prefers the room kept in the options and falls back to the first room of the plan. With neither,
// null is assigned, and the other methods then work without a room.
void TOndoRessourcenViewForm::SelectStartRoom()
{
    TZETPlan* plan = GetPlan();
    TZETRaum* raum = nullptr;
    if (const TTesmarOptions* options = GetOptions())
        raum = DataCast<TZETRaum>(options->ViewInfo1()->Stammobjekt());
    if (!raum && plan && plan->Raeume()->Count() > 0)
        raum = plan->Raeume()->GetItem(0);
    FViewInfo->AssignObject(raum);
}

void TOndoRessourcenViewForm::ShowRaum(TZETRaum* ARaum)
{
    FViewInfo->AssignObject(ARaum);
    UpdateContent(nullptr);
}

void TOndoRessourcenViewForm::GotoPrev()
{
    const int32_t index = FViewInfo->SelItemIndex();
    // Index 0 is the first room and a negative one means no position in the list; both leave the
    // view as it is.
    if (index > 0) {
        FViewInfo->SelObject(index - 1);
        UpdateContent(nullptr);
    }
}

void TOndoRessourcenViewForm::GotoNext()
{
    const int32_t index = FViewInfo->SelItemIndex();
    // The lower bound is needed because -1 + 1 = 0 would pass the second test and jump to the
    // first room.
    if (index >= 0 && index + 1 < FViewInfo->StammobjektListe()->Count()) {
        FViewInfo->SelObject(index + 1);
        UpdateContent(nullptr);
    }
}

// Both lists are filled before UpdateListCommands runs, because refilling drops the chosen name
// and the selection may change, and the add button depends on both.
void TOndoRessourcenViewForm::UpdateContent(QObject*)
{
    if (!FViewInfo)
        return;
    FillResources();
    FillRoomResources();
    TZETRaum* raum = Raum();
    FHeaderButton->setText(raum ? GetObjektAnzeigetext(raum, true) : QString());
    FFooterLabel->setText(raum ? GetPlanobjektInfoText(raum, QString()) : QString());
    FPrevButton->setEnabled(raum && FViewInfo->SelItemIndex() > 0);
    FNextButton->setEnabled(raum && FViewInfo->SelItemIndex() + 1 < FViewInfo->StammobjektListe()->Count());
    // Done once, and only when there are rows to measure; later refills leave widths set by the
    // user alone.
    if (!FColumnsSized && FRessourcenGrid->model() && FRessourcenGrid->model()->rowCount() > 0) {
        FRessourcenGrid->resizeColumnsToContents();
        FColumnsSized = true;
    }
    UpdateListCommands();
}

void TOndoRessourcenViewForm::RefreshContent()
{
    UpdateContent(nullptr);
}

// Offers the same resources, in the same order, in the name box and in the grid. Resources of
// other rooms are included, so they can be moved here directly; without a room, every available
// one is offered.
void TOndoRessourcenViewForm::FillResources()
{
    TZETPlan* plan = GetPlan();
    TZETRaum* raum = Raum();
    std::vector<TZETRessource*> list;
    FFilling = true;
    FNameComboBox->clear();
    for (int32_t i = 0; plan && i < plan->Ressourcen()->Count(); ++i) {
        TZETRessource* r = plan->Ressourcen()->GetItem(i);
        if (r->NichtVerfuegbar() || (raum && r->Raum() == raum))
            continue;
        list.push_back(r);
        // The box keeps the plain address of the resource, which ChosenRessource casts back. The
        // box does not own it, so it must be refilled when the plan's resources change.
        FNameComboBox->addItem(r->Kuerzel(), QVariant::fromValue(quintptr(r)));
    }
    // A combo box selects its first item by itself when it is filled; this undoes that, so nothing
    // is chosen until the user does it.
    FNameComboBox->setCurrentIndex(-1);
    FFilling = false;
    FDataSource->SetRessourcen(std::move(list));
}

// Unlike FillResources this does not test NichtVerfuegbar, so an unavailable resource still shows
// in its room and can be removed from it.
void TOndoRessourcenViewForm::FillRoomResources()
{
    using namespace fOndoRessourcenView_;
    FRoomModel->removeRows(0, FRoomModel->rowCount());
    TZETPlan* plan = GetPlan();
    TZETRaum* raum = Raum();
    if (!plan || !raum)
        return;
    for (int32_t i = 0; i < plan->Ressourcen()->Count(); ++i) {
        TZETRessource* r = plan->Ressourcen()->GetItem(i);
        if (r->Raum() != raum)
            continue;
        QList<QStandardItem*> row { new QStandardItem(r->Kuerzel()), new QStandardItem(r->Bezeichnung()),
                                    new QStandardItem(GetKuerzel(r->Kategorie())),
                                    new QStandardItem(GetKuerzel(r->Merkmal())), new QStandardItem };
        row[0]->setData(QVariant::fromValue(quintptr(r)), RvRessourceRole);
        FRoomModel->appendRow(row);
        auto* remove = new QPushButton(platform::ResStr(SRvEntfernen), FRoomGrid);
        remove->setObjectName(QStringLiteral("Entfernen_") + r->Kuerzel());
        connect(remove, &QPushButton::clicked, this, [this, r] { RemoveResource(r); });
        // The row has to be in the model first, since the button is attached to the index of the
        // last row, column 4. The grid takes ownership of the button.
        FRoomGrid->setIndexWidget(FRoomModel->index(FRoomModel->rowCount() - 1, 4), remove);
    }
}

TZETRessource* TOndoRessourcenViewForm::ChosenRessource() const
{
    return FNameComboBox->currentIndex() < 0
               ? nullptr
               : reinterpret_cast<TZETRessource*>(FNameComboBox->currentData().value<quintptr>());
}

// The search covers the whole plan, but the result counts only if the name box offers it. A
// resource that is unavailable or already in this room therefore ends with index -1, the same as
// an unknown code.
void TOndoRessourcenViewForm::ChooseByBarcode()
{
    const TZETRessource* found = FindRessourceByBarcode(GetPlan(), FBarcodeEdit->text());
    int index = -1;
    for (int i = 0; found && i < FNameComboBox->count(); ++i)
        if (reinterpret_cast<const TZETRessource*>(FNameComboBox->itemData(i).value<quintptr>()) == found)
            index = i;
    // Keeps the name handler from writing to the barcode field the user is typing in.
    FFilling = true;
    FNameComboBox->setCurrentIndex(index);
    FFilling = false;
    UpdateListCommands();
}

QString TOndoRessourcenViewForm::ListTitle() const
{
    return platform::ResStr(fOndoRessourcenView_::SRvRessourcen);
}

void TOndoRessourcenViewForm::UpdateListCommands()
{
    // The grid does not exist until InitListView has run.
    if (!FRessourcenGrid)
        return;
    const int selected = int(FRessourcenGrid->selectionModel()->selectedRows().size());
    FMarkiertLabel->setText(
        platform::ResStr(fOndoRessourcenView_::SRvMarkiert).replace(QLatin1String("%d"), QString::number(selected)));
    const TZETRessource* chosen = ChosenRessource();
    const bool room = Raum() != nullptr;
    // Mirrors the two ways AddResources can go: a chosen name from outside the room, or selected
    // rows. With no name chosen and 3 rows selected the button is enabled, but without a room it
    // is not.
    FAddButton->setEnabled(room && ((chosen && chosen->Raum() != Raum()) || selected > 0));
}

// Common end of each change of rooms: refreshes this view first, then passes the form to the
// shell's update.
void TOndoRessourcenViewForm::Moved()
{
    UpdateContent(nullptr);
    ShellPostUpdateContent(this);
}

void TOndoRessourcenViewForm::AddResources()
{
    TZETRaum* raum = Raum();
    if (!raum)
        return;
    // A chosen name goes before the selected rows, which are ignored for this call. If the chosen
    // resource is already in the room, the rows are used instead.
    if (TZETRessource* chosen = ChosenRessource(); chosen && chosen->Raum() != raum) {
        chosen->SetRaum(raum);
        FFilling = true;
        FNameComboBox->setCurrentIndex(-1);
        // Emptied so that the next code can be entered straight away; UpdateContent clears the
        // name box but not this field.
        FBarcodeEdit->clear();
        FFilling = false;
        Moved();
        return;
    }
    const QModelIndexList rows = FRessourcenGrid->selectionModel()->selectedRows();
    if (rows.isEmpty())
        return;
    // The resources are collected before a room is changed, so the row numbers still refer to the
    // list the user selected from. Moved then runs once for all of them.
    std::vector<TZETRessource*> moving;
    for (const QModelIndex& index : rows)
        if (TZETRessource* r = FDataSource->Ressource(index.row()))
            moving.push_back(r);
    for (TZETRessource* r : moving)
        r->SetRaum(raum);
    Moved();
}

void TOndoRessourcenViewForm::RemoveResource(TZETRessource* ARessource)
{
    // Acts only on a resource that is still in the shown room, so a button that is out of date
    // cannot take it away from another room.
    if (!Raum() || !ARessource || ARessource->Raum() != Raum())
        return;
    // No room means null; the resource then returns to the left list, unless it is marked as not
    // available.
    ARessource->SetRaum(nullptr);
    Moved();
}

void TOndoRessourcenViewForm::ChooseRoom()
{
    const TOndoMainViewForm::THost& host = TOndoMainViewForm::Host();
    // A host without a Mode function counts as standard mode; in the other modes the header button
    // does nothing.
    if (host.Mode && host.Mode() != TZETScreenMode::smStandard)
        return;
    TZETViewInfo* chosen = nullptr;
    if (!ExecuteAuswahlDialog(Raum(), TZETRaum::StaticDataClass(), chosen) || !chosen)
        return;
    TZETStammobjekt* objekt = chosen->Stammobjekt();
    // Testing for a room first keeps rooms in this view; another plan object chosen in the dialog
    // goes to the host's ShowPlan, if that is set.
    if (auto* raum = DataCast<TZETRaum>(objekt))
        ShowRaum(raum);
    else if (auto* plan = DataCast<TZETPlanobjekt>(objekt); plan && host.ShowPlan)
        host.ShowPlan(plan);
}
