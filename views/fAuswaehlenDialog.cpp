/*
 * Lets the user pick one object from a list handed in by the caller. ExecuteAuswaehlenDialog sets
 * the list, the exceptions and the plan entry before it runs the dialog, because LoadControls
 * leads through FormActivate, which chooses the columns by the kind of list, to FillAuswaehlen,
 * which builds the rows. A change of team or of the check box builds them again, while FFilling
 * holds this back during changes made by the code itself. The selection alone decides whether OK
 * is enabled, and each way of confirming goes through that button.
 */
#include "views/fAuswaehlenDialog.h"

#include "controls/MarletListView.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStorage.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Konflikte.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Texte.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QPushButton>
#include <QTreeWidgetItem>
#include <QVBoxLayout>

#include <memory>

namespace fAuswaehlenDialog_ {
MARLET_RESOURCESTRING(SAuswaehlenCaption, "Auswählen");
MARLET_RESOURCESTRING(SAuswaehlenName, "Name");
MARLET_RESOURCESTRING(SAuswaehlenArt, "Art");
MARLET_RESOURCESTRING(SAuswaehlenBezeichnung, "Bezeichnung");
MARLET_RESOURCESTRING(SAuswaehlenKapazitaet, "Kapazität");
MARLET_RESOURCESTRING(SAuswaehlenGebaeude, "Gebäude");
MARLET_RESOURCESTRING(SAuswaehlenTeam, "Team");
MARLET_RESOURCESTRING(SAuswaehlenFilter, "Filter");
MARLET_RESOURCESTRING(SAuswaehlenNurFreie, "Nur verfügbare anzeigen");
MARLET_RESOURCESTRING(SAuswaehlenOK, "OK");
MARLET_RESOURCESTRING(SAuswaehlenAbbrechen, "Abbrechen");

// The state is kept on column 0 under its own role, where ItemStateIndex reads it back.
constexpr int AuswaehlenStateRole = Qt::UserRole + 11;
// Column indexes of the full (room) layout.
constexpr int AuswaehlenColArt = 1;
constexpr int AuswaehlenColKapazitaet = 2;
constexpr int AuswaehlenColGebaeude = 3;
constexpr int AuswaehlenColTeam = 4;

// The codes of the groups joined by ", ".
QString AuswaehlenTeamCodes(const TMarletDataList* ATeams)
{
    // A null list skips the loop and gives an empty string; the codes A and B give "A, B".
    QStringList codes;
    for (int32_t i = 0; ATeams && i < ATeams->Count(); ++i)
        codes << GetKuerzel(DataCast<TZETDataObject>(ATeams->Item(i)));
    return codes.join(QStringLiteral(", "));
}
} // namespace fAuswaehlenDialog_

TAuswaehlenDialog::TAuswaehlenDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner)
{
    using namespace fAuswaehlenDialog_;
    setObjectName(QStringLiteral("AuswaehlenDialog"));
    setWindowTitle(platform::ResStr(SAuswaehlenCaption));
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("AssignDialog"));
    SetStorePlacement(true);

    auto* layout = new QVBoxLayout(this);
    FFilterGroupBox = new QGroupBox(platform::ResStr(SAuswaehlenFilter), this);
    FFilterGroupBox->setObjectName(QStringLiteral("FilterGroupBox"));
    auto* filterLayout = new QHBoxLayout(FFilterGroupBox);
    FTeamComboBox = new QComboBox(FFilterGroupBox);
    FTeamComboBox->setObjectName(QStringLiteral("TeamComboBox"));
    FNurFreieCheckBox = new QCheckBox(platform::ResStr(SAuswaehlenNurFreie), FFilterGroupBox);
    FNurFreieCheckBox->setObjectName(QStringLiteral("NurFreieCheckBox"));
    filterLayout->addWidget(FTeamComboBox, 1);
    filterLayout->addWidget(FNurFreieCheckBox);
    layout->addWidget(FFilterGroupBox);

    FListView = new TMarletListView(this);
    FListView->setObjectName(QStringLiteral("ListView"));
    FListView->SetColumns({ platform::ResStr(SAuswaehlenName), platform::ResStr(SAuswaehlenArt),
        platform::ResStr(SAuswaehlenKapazitaet), platform::ResStr(SAuswaehlenGebaeude),
        platform::ResStr(SAuswaehlenTeam) });
    for (int column : { AuswaehlenColKapazitaet, AuswaehlenColGebaeude, AuswaehlenColTeam })
        FListView->setColumnWidth(column, 60);
    FListView->setRootIsDecorated(false);
    FListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FListView->setSelectionMode(QAbstractItemView::SingleSelection);
    FListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(FListView, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOKButton = new QPushButton(platform::ResStr(SAuswaehlenOK), this);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SAuswaehlenAbbrechen), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(FOKButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);

    connect(FListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(FListView, &QTreeWidget::itemClicked, this, [this] { UpdateControls(); });
    // Goes through the button, so a double click cannot confirm while OK is disabled.
    connect(FListView, &QTreeWidget::itemDoubleClicked, this, [this] {
        if (FOKButton->isEnabled())
            FOKButton->click();
    });
    // Asks for the selection once more, so that mrOk is not set without an object to return.
    connect(FOKButton, &QPushButton::clicked, this, [this] {
        if (SelectedObject())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FNurFreieCheckBox, &QCheckBox::toggled, this, [this] {
        if (!FFilling)
            FillAuswaehlen();
    });
    connect(FTeamComboBox, &QComboBox::currentIndexChanged, this, [this] {
        if (!FFilling)
            FillAuswaehlen();
    });
    // The list comes first for the keyboard: Down picks, Return confirms.
    setTabOrder(FListView, FTeamComboBox);
    setTabOrder(FTeamComboBox, FNurFreieCheckBox);
    setTabOrder(FNurFreieCheckBox, FOKButton);
    setTabOrder(FOKButton, FCancelButton);
    FListView->setFocus();
    resize(480, 400);
}

void TAuswaehlenDialog::keyPressEvent(QKeyEvent* AEvent)
{
    // Return is accepted even when OK is disabled, so the key ends here and does not reach the
    // base class.
    switch (AEvent->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (FOKButton->isEnabled())
            FOKButton->click();
        AEvent->accept();
        return;
    case Qt::Key_Escape:
        FCancelButton->click();
        AEvent->accept();
        return;
    default:
        TAbstractDialog::keyPressEvent(AEvent);
    }
}

void TAuswaehlenDialog::SetPlaneintrag(TZETPlaneintrag* APlaneintrag)
{
    // The time is copied once, here. Without an entry it is 0 and FTermin is null, which switches
    // the busy and concerned tests in FillAuswaehlen off.
    FPlaneintrag = APlaneintrag;
    FTermin = APlaneintrag ? APlaneintrag->Termin() : nullptr;
    FStart = APlaneintrag ? APlaneintrag->Start() : 0;
    FFinish = APlaneintrag ? APlaneintrag->Finish() : 0;
}

bool TAuswaehlenDialog::IstRaumListe() const
{
    // The cast gives null for a list of another class and for no list at all, so both count as not
    // a room list.
    return dynamic_cast<const TZETRaumliste*>(FDataList) != nullptr;
}

bool TAuswaehlenDialog::IstFachListe() const
{
    return dynamic_cast<const TZETFachliste*>(FDataList) != nullptr;
}

void TAuswaehlenDialog::LoadControls()
{
    if (TMarletStorage* storage = Storage()) {
        // Setting the check box sends toggled, which would fill the list before FormActivate has
        // set the team box and the columns.
        FFilling = true;
        FNurFreieCheckBox->setChecked(storage->ReadBoolean(
            StorageKey() + QStringLiteral("\\NurFreieCheckBox"), QStringLiteral("Checked"), false));
        FFilling = false;
        // Only remembered for now: the team box has no entries until FormActivate fills it.
        FTeamIndex
            = storage->ReadInteger(StorageKey() + QStringLiteral("\\cbxTeam"), QStringLiteral("ItemIndex"), -1);
    }
    FormActivate();
}

void TAuswaehlenDialog::SaveControls()
{
    // The team is stored as its position in the box; -1 stands for no choice.
    if (TMarletStorage* storage = Storage()) {
        storage->WriteBoolean(
            StorageKey() + QStringLiteral("\\NurFreieCheckBox"), QStringLiteral("Checked"), FNurFreieCheckBox->isChecked());
        storage->WriteInteger(
            StorageKey() + QStringLiteral("\\cbxTeam"), QStringLiteral("ItemIndex"), FTeamComboBox->currentIndex());
    }
}

void TAuswaehlenDialog::FormActivate()
{
    using namespace fAuswaehlenDialog_;
    // Filling the box can move its current index, and each such change would otherwise rebuild the
    // list.
    FFilling = true;
    FillImageComboBox(FTeamComboBox, GetPlan() ? GetPlan()->Teams() : nullptr, nullptr, true);
    // A stored position beyond the present entries gives no choice: 5 with three entries becomes
    // -1.
    FTeamComboBox->setCurrentIndex(FTeamIndex >= 0 && FTeamIndex < FTeamComboBox->count() ? FTeamIndex : -1);
    FFilling = false;
    QHeaderView* header = FListView->header();
    if (IstRaumListe()) {
        FFilterGroupBox->setVisible(true);
    } else if (IstFachListe()) {
        // Subject rows leave the capacity blank, and their column 1 holds the designation instead
        // of the kind. Sections are hidden here but not shown again, so one dialog serves one kind
        // of list.
        header->hideSection(AuswaehlenColKapazitaet);
        FListView->headerItem()->setText(AuswaehlenColArt, platform::ResStr(SAuswaehlenBezeichnung));
        FFilterGroupBox->setVisible(false);
    } else {
        header->hideSection(AuswaehlenColArt);
        header->hideSection(AuswaehlenColKapazitaet);
        FFilterGroupBox->setVisible(false);
    }
    FillAuswaehlen();
    // Needed as well because FillAuswaehlen returns early, without touching the button, when there
    // is nothing to list.
    UpdateControls();
}

void TAuswaehlenDialog::FillAuswaehlen()
{
    using namespace fAuswaehlenDialog_;
    if (!FDataList || FDataList->IsEmpty())
        return;
    // isVisibleTo tells whether the box would show together with the dialog, so the team filter
    // works already while the dialog itself is still hidden. Where the box is hidden, the team is
    // ignored.
    const auto* team = FFilterGroupBox->isVisibleTo(this) ? DataCast<TZETTeam>(GetImageComboBoxValue(FTeamComboBox))
                                                          : nullptr;
    const bool nurFreie = FNurFreieCheckBox->isChecked();
    FListView->setUpdatesEnabled(false);
    FListView->ClearItems();
    for (int32_t i = 0; i < FDataList->Count(); ++i) {
        TMarletDataObject* item = FDataList->Item(i);
        auto* object = dynamic_cast<TZETDataObject*>(item);
        const auto* planobjekt = DataCast<TZETPlanobjekt>(item);
        if (planobjekt && planobjekt->NichtVerfuegbar())
            continue;
        const auto* raum = DataCast<TZETRaum>(item);
        if (raum && IstRaumNichtVerfuegbar(raum, FStart, FFinish))
            continue;
        // With a team chosen, an object that is not a TZETPlanobjekt is left out as well.
        if (team && (!planobjekt || !IstInTeam(planobjekt, team)))
            continue;
        if (FExceptList && FExceptList->Contains(item))
            continue;
        // Without an entry there is no time to test.
        const bool betroffen = FTermin && TerminGruppeBetrifft(FTermin, object);
        const bool belegt
            = FPlaneintrag && HatZeitkonflikt(object, true, true, FTermin, true, FStart, FFinish);
        // A busy object drops out only with the box checked, and not when the appointment already
        // concerns it.
        if (belegt && !betroffen && nurFreie)
            continue;
        QStringList subItems;
        // Sub items start at column 1, so a subject needs two empty ones to bring its teams to
        // column 4.
        if (raum) {
            subItems << GetSchluesselBezeichnung(raum->Raumtyp()) << FormatAnzahl(raum->Kapazitaet(), true)
                     << GetKuerzel(raum->Gebaeude()) << AuswaehlenTeamCodes(raum->Teams());
        } else if (const auto* fach = DataCast<TZETFach>(item)) {
            subItems << GetObjektBezeichnung(fach) << QString() << QString() << AuswaehlenTeamCodes(fach->Teams());
        }
        // The pointer goes in as TMarletObject because SelectedObject casts it back to that type.
        QTreeWidgetItem* row
            = FListView->AddItem(GetKuerzel(object), subItems, static_cast<TMarletObject*>(item));
        // Concerned goes before busy: an object that is both gets 9, one that is only busy 0, and
        // one that is neither -1.
        row->setData(0, AuswaehlenStateRole, betroffen ? 9 : (belegt ? 0 : -1));
    }
    // The first row is current but not selected, so Down picks the second
    // whether or not the list already had the focus when the key came.
    if (FListView->topLevelItemCount() > 0 && !FListView->currentItem())
        FListView->selectionModel()->setCurrentIndex(FListView->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    FListView->setUpdatesEnabled(true);
    UpdateControls();
}

TMarletObject* TAuswaehlenDialog::SelectedObject() const
{
    // The current row does not count, only a selected one, so a freshly filled list gives null.
    const QList<QTreeWidgetItem*> selected = FListView->selectedItems();
    return selected.isEmpty() ? nullptr : static_cast<TMarletObject*>(TMarletListView::ItemData(selected.front()));
}

int32_t TAuswaehlenDialog::ItemStateIndex(const QTreeWidgetItem* AItem)
{
    const QVariant state = AItem ? AItem->data(0, fAuswaehlenDialog_::AuswaehlenStateRole) : QVariant();
    return state.isValid() ? state.toInt() : -1;
}

void TAuswaehlenDialog::UpdateControls()
{
    FOKButton->setEnabled(SelectedObject() != nullptr);
}

bool ExecuteAuswaehlenDialog(const QString& ACaption, TMarletDataList* AList, TMarletObject*& AObject,
    TZETPlaneintrag* APlaneintrag, TMarletDataList* AExceptList)
{
    // Cleared first, so that a cancelled dialog leaves null and not an older pick.
    AObject = nullptr;
    // The deleter hands the form to FreeForm on each way out, including the early return.
    std::unique_ptr<TAuswaehlenDialog, void (*)(TAuswaehlenDialog*)> dialog(
        TMarletForm::CreateForm<TAuswaehlenDialog>(ShellMainWindow()),
        [](TAuswaehlenDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    if (!ACaption.isEmpty())
        dialog->setWindowTitle(ACaption);
    dialog->SetDataList(AList);
    dialog->SetExceptList(AExceptList);
    dialog->SetPlaneintrag(APlaneintrag);
    if (!dialog->Execute())
        return false;
    // Read while the dialog still exists; the object itself comes from the caller's list.
    AObject = dialog->SelectedObject();
    return AObject != nullptr;
}
