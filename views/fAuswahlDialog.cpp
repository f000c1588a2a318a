/*
 * Lets the user choose plan objects or collections of them, by mouse or by typing, and writes the
 * choice into the first collection of the options. A tab stands for one kind of object;
 * RebuildAuswahl shows and fills the view of the active tab, and UpdateSelection carries the
 * selected rows into that first collection and into the text field. Typing runs through
 * eventFilter to IncrementalSearch, which selects a row and so ends in UpdateSelection too.
 * FUpdating is set while code changes tabs or refills views, so that the signals sent meanwhile
 * are not taken for the user's actions.
 */
#include "views/fAuswahlDialog.h"

#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPublishUtils.h"
#include "views/ViewsShell.h"
#include "views/fAuswaehlenDialog.h"
#include "views/fNewGroupDialog.h"
#include "views/fSammlungDialog.h"
#include "views/uGridLayout.h"
#include "views/uOptions.h"
#include "views/uReferences.h"

#include <QAction>
#include <QActionGroup>
#include <QBoxLayout>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

#include <memory>

namespace fAuswahlDialog_ {
MARLET_RESOURCESTRING(SAwdCaption, "Auswahl");
MARLET_RESOURCESTRING(SAwdOK, "OK");
MARLET_RESOURCESTRING(SAwdTabKlassen, "Klassen");
MARLET_RESOURCESTRING(SAwdTabLehrer, "Lehrer");
MARLET_RESOURCESTRING(SAwdTabRaeume, "Räume");
MARLET_RESOURCESTRING(SAwdTabFaecher, "Fächer");
MARLET_RESOURCESTRING(SAwdTabBereiche, "Bereiche");
MARLET_RESOURCESTRING(SAwdTabSchueler, "Schüler");
MARLET_RESOURCESTRING(SAwdTabRessourcen, "Ressourcen");
MARLET_RESOURCESTRING(SAwdTabSammlungen, "Sammlungen");
MARLET_RESOURCESTRING(SAwdAufsichtsbereiche, "Aufsichtsbereiche");
MARLET_RESOURCESTRING(SAwdAlleTeams, "Alle Teams");
MARLET_RESOURCESTRING(SAwdNurTeam, "Nur Team");
MARLET_RESOURCESTRING(SAwdAlle, "Alle");
MARLET_RESOURCESTRING(SAwdUnverplant, "Unverplante Termine");
MARLET_RESOURCESTRING(SAwdNN, "N.N.-Angaben");
MARLET_RESOURCESTRING(SAwdBearbeiten, "Sammlung bearbeiten");
MARLET_RESOURCESTRING(SAwdNeu, "Als neue Sammlung hinzufügen");
MARLET_RESOURCESTRING(SAwdHinzufuegen, "Zur Sammlung hinzufügen");
MARLET_RESOURCESTRING(SAwdUmbenennen, "Sammlung umbenennen");
MARLET_RESOURCESTRING(SAwdLoeschen, "Sammlung löschen");
MARLET_RESOURCESTRING(SAwdEinspaltig, "Einspaltige Liste");
MARLET_RESOURCESTRING(SAwdMehrspaltig, "Mehrspaltige Liste");
MARLET_RESOURCESTRING(SAwdRegister, "Register");
MARLET_RESOURCESTRING(SAwdRegisterLinks, "Register links");
MARLET_RESOURCESTRING(SAwdRegisterOben, "Register oben");
MARLET_RESOURCESTRING(SAwdRegisterRechts, "Register rechts");
MARLET_RESOURCESTRING(SAwdRegisterUnten, "Register unten");
MARLET_RESOURCESTRING(SAwdTeamAuswaehlen, "Team auswählen");
MARLET_RESOURCESTRING(SAwdConfirm, "Möchten Sie die aktuelle Auswahl wirklich der Gruppe \"%s\" hinzufügen?");
MARLET_RESOURCESTRING(SAwdTesmar, "Tesmar");

// Holds the object's address as a number in the items of FListView; the table views get their
// objects from the data source by row instead.
constexpr int AwdObjectRole = Qt::UserRole + 21;

// The stored tab positions (top, bottom, left, right).
constexpr int32_t AwdTabOben = 0;
// SetTabPosition checks the range from 0 to 3 and uses the value as an index, so the four must
// stay without gaps.
constexpr int32_t AwdTabUnten = 1;
constexpr int32_t AwdTabLinks = 2;
constexpr int32_t AwdTabRechts = 3;

// ViewName is the object name of the table view, and both names together with LayoutKey address
// its stored column layout.
struct TAwdTab
{
    const char* ViewName;
    const char* LayoutName;
};

// Indexed by the number of the TAuswahlArt, so the rows must stand in the order of that
// enumeration.
constexpr TAwdTab AwdTabs[AuswahlArtAnzahl] = {
    { "KlassenGridView", "Classes" },
    { "LehrerGridView", "Teachers" },
    { "RaeumeGridView", "Rooms" },
    { "FaecherGridView", "Subjects" },
    { "BereicheGridView", "SupervAreas" },
    { "SchuelerGridView", "Students" },
    { "RessourcenGridView", "Resources" },
    { "GruppenGridView", "Groups2" },
};

// The first collection of the options is the current selection, the one this dialog overwrites.
// Without options, or with no collection in them, the result is null and UpdateSelection does
// nothing.
TZETViewInfo* AwdAktuell()
{
    TTesmarOptions* options = GetOptions();
    return options && options->Gruppen()->Count() > 0 ? options->Gruppen()->GetItem(0) : nullptr;
}

// The column of a kind that holds the object's name (for the search by
// name): the student's name is the first column.
int32_t AwdNamensSpalte(TAuswahlArt AArt)
{
    return AArt == TAuswahlArt::Schueler || AArt == TAuswahlArt::Sammlungen ? 0 : 1;
}

// True when one of the words of AText starts with APrefix.
bool AwdWortBeginn(const QString& AText, const QString& APrefix)
{
    // An empty prefix would match at the first character of any text, so it is refused beforehand.
    if (APrefix.isEmpty())
        return false;
    for (qsizetype i = 0; i < AText.size(); ++i) {
        // A word starts at the beginning or after anything that is neither letter nor digit. In
        // "Meier-Lang" the prefix "la" matches at index 6, behind the hyphen, while "ang" does not
        // match at all.
        const bool wordStart = i == 0 || !AText.at(i - 1).isLetterOrNumber();
        if (wordStart && QStringView(AText).mid(i).startsWith(APrefix, Qt::CaseInsensitive))
            return true;
    }
    return false;
}

// One of the object's lessons has a scheduled appointment without teachers
// or without rooms.
bool AwdHatNNAngaben(const TZETPlanobjekt* AObjekt)
{
    // The lesson and appointment lists may be null and then count as empty. The search stops at
    // the first hit.
    const TZETVeranstaltungsliste* lessons = AObjekt->Veranstaltungen();
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i) {
        const TZETTerminliste* appointments = lessons->GetItem(i)->Termine();
        for (int32_t j = 0; appointments && j < appointments->Count(); ++j) {
            const TZETTermin* t = appointments->GetItem(j);
            // Appointments that are not scheduled are passed over. For the others a null list and
            // an empty one both count as missing, and one missing side, teachers or rooms, is
            // enough.
            if (t->Scheduled()
                && (!t->Lehrer() || t->Lehrer()->Count() == 0 || !t->Raeume() || t->Raeume()->Count() == 0))
                return true;
        }
    }
    return false;
}

QTableView* AwdCreateView(QWidget* AParent, TAuswahlDataSource* ASource, const char* AName)
{
    auto* view = new QTableView(AParent);
    view->setObjectName(QLatin1String(AName));
    view->setModel(ASource);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->setSelectionMode(QAbstractItemView::ExtendedSelection);
    // Only the names of collections can be edited in place; the plan's objects are for choosing
    // only.
    view->setEditTriggers(ASource->Art() == TAuswahlArt::Sammlungen
                              ? QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked
                              : QAbstractItemView::NoEditTriggers);
    view->verticalHeader()->hide();
    // The row height follows the font, with 6 pixels of space.
    view->verticalHeader()->setDefaultSectionSize(view->fontMetrics().height() + 6);
    view->horizontalHeader()->setStretchLastSection(true);
    view->horizontalHeader()->setHighlightSections(false);
    view->setWordWrap(false);
    view->setShowGrid(false);
    return view;
}
} // namespace fAuswahlDialog_

// The column layouts have a key of their own, apart from the StorageKey under which the other
// settings of the dialog are kept.
const QString TAuswahlDialog::LayoutKey = QStringLiteral("Software\\Korbel Systems\\Tesmar 6\\Main\\SelectDialog");
// When set, it answers the question in ZurSammlungHinzufuegen in place of the message box. It is
// static and so holds for every instance until it is reset.
std::function<bool(const QString& AText)> TAuswahlDialog::OnConfirm;

TAuswahlDialog::TAuswahlDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner)
{
    using namespace fAuswahlDialog_;
    setObjectName(QStringLiteral("AuswahlDialog"));
    setWindowTitle(platform::ResStr(SAwdCaption));
    SetStorage(ShellStorage());
    // Stored settings are found under exactly this spelling; another one would start again from
    // the defaults.
    SetStorageKey(QStringLiteral("AuwahlDialog6"));
    SetStorePlacement(true);
    // The order matters: SetTabPosition moves the tab bar and the pages made by CreateControls and
    // then checks a menu entry made by CreateMenu.
    CreateControls();
    CreateMenu();
    SetTabPosition(FTabPosition);
    // Remembers for each kind whether a stored layout was found, since RebuildAuswahl fits the
    // columns to their contents only where there was none.
    for (int32_t i = 0; i < AuswahlArtAnzahl; ++i)
        FLayoutRestored[size_t(i)] = RestoreGridLayout(FViews[size_t(i)]->horizontalHeader(), LayoutKey,
                                                       QLatin1String(AwdTabs[i].LayoutName),
                                                       QLatin1String(AwdTabs[i].ViewName));
    resize(520, 560);
}

TAuswahlDialog::~TAuswahlDialog()
{
    using namespace fAuswahlDialog_;
    // The views are child widgets and are deleted only after this body, by the base class, so
    // their headers can still be read here.
    for (int32_t i = 0; i < AuswahlArtAnzahl; ++i)
        StoreGridLayout(FViews[size_t(i)]->horizontalHeader(), LayoutKey, QLatin1String(AwdTabs[i].LayoutName),
                        QLatin1String(AwdTabs[i].ViewName));
    // Written on closing by OK and by Cancel alike; without a storage the settings are dropped.
    if (TMarletStorage* storage = Storage()) {
        const QString key = StorageKey() + QStringLiteral("\\AuswahlDialog");
        storage->WriteInteger(key + QStringLiteral("\\TabControl"), QStringLiteral("ActivePage"), FTabBar->currentIndex());
        storage->WriteInteger(key + QStringLiteral("\\TabControl"), QStringLiteral("TabPosition"), FTabPosition);
        storage->WriteInteger(key + QStringLiteral("\\Filter"), QStringLiteral("TeamIndex"), FTeamIndex);
        storage->WriteInteger(key + QStringLiteral("\\Filter"), QStringLiteral("Index"), FFilter);
        storage->WriteInteger(key + QStringLiteral("\\View"), QStringLiteral("Index"), FView);
    }
}

void TAuswahlDialog::CreateControls()
{
    using namespace fAuswahlDialog_;
    using platform::ResStr;
    auto* layout = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->setSpacing(2);
    FAuswahlEdit = new QLineEdit(this);
    FAuswahlEdit->setObjectName(QStringLiteral("AuswahlEdit"));
    QFont font(QStringLiteral("Tahoma"));
    font.setPixelSize(20);
    FAuswahlEdit->setFont(font);
    FAuswahlEdit->setContextMenuPolicy(Qt::CustomContextMenu);
    // Lets eventFilter see the keys before the field does, so that the arrows can move in the list
    // and a released key can start the search.
    FAuswahlEdit->installEventFilter(this);
    top->addWidget(FAuswahlEdit, 1);
    FOKButton = new QToolButton(this);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setText(ResStr(SAwdOK));
    FFilterButton = new QToolButton(this);
    FFilterButton->setObjectName(QStringLiteral("FilterButton"));
    FGroupButton = new QToolButton(this);
    FGroupButton->setObjectName(QStringLiteral("GroupButton"));
    FGroupButton->hide();
    // The height of the field is the minimum in both directions, which keeps the short labels on
    // square buttons.
    for (QToolButton* button : { FOKButton, FFilterButton, FGroupButton }) {
        button->setMinimumHeight(FAuswahlEdit->sizeHint().height());
        button->setMinimumWidth(FAuswahlEdit->sizeHint().height());
        top->addWidget(button);
    }
    layout->addLayout(top);

    // A plain box layout, because SetTabPosition changes its direction to bring the tabs to
    // another side.
    FBody = new QBoxLayout(QBoxLayout::LeftToRight);
    FBody->setSpacing(0);
    FTabBar = new QTabBar(this);
    FTabBar->setObjectName(QStringLiteral("TabControl"));
    FTabBar->setDrawBase(false);
    FTabBar->setExpanding(false);
    // The tabs are added in the order of TAuswahlArt, as the tab index is cast straight to the
    // kind and back.
    for (const platform::ResString* caption : { &SAwdTabKlassen, &SAwdTabLehrer, &SAwdTabRaeume, &SAwdTabFaecher,
                                                &SAwdTabBereiche, &SAwdTabSchueler, &SAwdTabRessourcen,
                                                &SAwdTabSammlungen })
        FTabBar->addTab(ResStr(*caption));
    FPages = new QStackedWidget(this);
    FGrids = new QStackedWidget(FPages);
    FGrids->setObjectName(QStringLiteral("Grid"));
    // Source, view and page of a kind share one index. The sources are children of the dialog, the
    // views children of FGrids, so neither needs deleting by hand.
    for (int32_t i = 0; i < AuswahlArtAnzahl; ++i) {
        auto* source = new TAuswahlDataSource(TAuswahlArt(i), this);
        QTableView* view = AwdCreateView(FGrids, source, AwdTabs[i].ViewName);
        FSources[size_t(i)] = source;
        FViews[size_t(i)] = view;
        FGrids->addWidget(view);
        connect(view->selectionModel(), &QItemSelectionModel::selectionChanged, this, [this] {
            if (!FUpdating)
                UpdateSelection();
        });
        // A new current row can change which collection FocusedSammlung returns, and with it the
        // commands that are allowed; the choice itself is left alone.
        connect(view->selectionModel(), &QItemSelectionModel::currentChanged, this, [this] {
            if (!FUpdating)
                UpdateAuswahlCommands();
        });
        connect(view, &QAbstractItemView::doubleClicked, this, [this] {
            if (FOKButton->isEnabled())
                FOKButton->click();
        });
        // Return pressed in a table confirms the dialog through this filter.
        view->installEventFilter(this);
    }
    // A renamed collection shows in the field when it is the chosen one.
    connect(FSources[size_t(TAuswahlArt::Sammlungen)], &QAbstractItemModel::dataChanged, this,
            [this] { UpdateAuswahlCommands(); });
    FListView = new QListWidget(FPages);
    FListView->setObjectName(QStringLiteral("ListView"));
    // Items run downwards and wrap into a new column at the lower edge, which makes the list the
    // multi-column view.
    FListView->setFlow(QListView::TopToBottom);
    FListView->setWrapping(true);
    FListView->setResizeMode(QListView::Adjust);
    FListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FListView->installEventFilter(this);
    FPages->addWidget(FGrids);
    FPages->addWidget(FListView);
    FBody->addWidget(FTabBar, 0);
    FBody->addWidget(FPages, 1);
    layout->addLayout(FBody, 1);

    // SelectStartTab and FormActivate change tabs under FUpdating and rebuild once themselves.
    connect(FTabBar, &QTabBar::currentChanged, this, [this] {
        if (!FUpdating)
            RebuildAuswahl();
    });
    connect(FOKButton, &QToolButton::clicked, this, [this] {
        if (!FOKButton->isEnabled())
            return;
        // Takes the selection over once more, so that the current collection matches the view at
        // the moment the dialog closes.
        UpdateSelection();
        SetModalResult(mrOk);
    });
    connect(FFilterButton, &QToolButton::clicked, this,
            [this] { FPopupMenu->popup(FFilterButton->mapToGlobal(QPoint(0, FFilterButton->height()))); });
    connect(FGroupButton, &QToolButton::clicked, this, [this] { NurTeam(); });
    connect(FAuswahlEdit, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& APos) { FPopupMenu->popup(FAuswahlEdit->mapToGlobal(APos)); });
    // Covers changes by keyboard and by code, for which the click handler below is not called.
    connect(FListView, &QListWidget::itemSelectionChanged, this, [this] {
        if (!FUpdating)
            UpdateSelection();
    });
    // Remembers the collection that was clicked, because in this view FocusedSammlung prefers it
    // to the current row of the table.
    connect(FListView, &QListWidget::itemClicked, this, [this](QListWidgetItem* AItem) {
        if (AktiveArt() == TAuswahlArt::Sammlungen)
            FListViewSelGruppe = reinterpret_cast<TZETViewInfo*>(AItem->data(fAuswahlDialog_::AwdObjectRole).value<quintptr>());
        UpdateSelection();
    });
    connect(FListView, &QListWidget::itemDoubleClicked, this, [this] {
        if (FOKButton->isEnabled())
            FOKButton->click();
    });
}

void TAuswahlDialog::CreateMenu()
{
    using namespace fAuswahlDialog_;
    using platform::ResStr;
    // The menu is a child of the dialog and is shared by the filter button and the context menu of
    // the field.
    FPopupMenu = new QMenu(this);
    FPopupMenu->setObjectName(QStringLiteral("PopupMenu"));
    // Makes one entry. Its object name is the key by which Command finds it, so a name changed
    // here must be changed at the callers too.
    auto add = [this](QMenu* AMenu, const char* AName, const platform::ResString& ACaption, QActionGroup* AGroup,
                      std::function<void()> AHandler) {
        QAction* action = AMenu->addAction(ResStr(ACaption));
        action->setObjectName(QLatin1String(AName));
        // Entries of a group exclude one another. Checking one from code sends no triggered
        // signal, so UpdateFilterButtons can set the marks without running the handlers.
        if (AGroup) {
            action->setCheckable(true);
            AGroup->addAction(action);
        }
        connect(action, &QAction::triggered, this, std::move(AHandler));
        return action;
    };
    auto* teams = new QActionGroup(this);
    // -1 is not a valid position, so Team() returns null and the team filter is off.
    add(FPopupMenu, "AlleTeams", SAwdAlleTeams, teams, [this] { SetTeamIndex(-1); });
    add(FPopupMenu, "NurTeam", SAwdNurTeam, teams, [this] { NurTeam(); });
    FPopupMenu->addSeparator();
    auto* filter = new QActionGroup(this);
    add(FPopupMenu, "FilterAlle", SAwdAlle, filter, [this] { SetFilter(0); });
    add(FPopupMenu, "FilterUnverplant", SAwdUnverplant, filter, [this] { SetFilter(1); });
    add(FPopupMenu, "FilterNN", SAwdNN, filter, [this] { SetFilter(2); });
    FPopupMenu->addSeparator();
    add(FPopupMenu, "SammlungBearbeiten", SAwdBearbeiten, nullptr, [this] { SammlungBearbeiten(); });
    add(FPopupMenu, "NeueSammlung", SAwdNeu, nullptr, [this] { NeueSammlung(); });
    add(FPopupMenu, "ZurSammlung", SAwdHinzufuegen, nullptr, [this] { ZurSammlungHinzufuegen(); });
    add(FPopupMenu, "SammlungUmbenennen", SAwdUmbenennen, nullptr, [this] { SammlungUmbenennen(); });
    add(FPopupMenu, "SammlungLoeschen", SAwdLoeschen, nullptr, [this] { SammlungLoeschen(); });
    FPopupMenu->addSeparator();
    auto* views = new QActionGroup(this);
    add(FPopupMenu, "Einspaltig", SAwdEinspaltig, views, [this] { SetView(0); });
    add(FPopupMenu, "Mehrspaltig", SAwdMehrspaltig, views, [this] { SetView(1); });
    FPopupMenu->addSeparator();
    // Entries of the submenu are found by Command as well, since findChild also searches the
    // children of children.
    QMenu* reg = FPopupMenu->addMenu(ResStr(SAwdRegister));
    reg->setObjectName(QStringLiteral("Register"));
    auto* tabs = new QActionGroup(this);
    add(reg, "RegisterLinks", SAwdRegisterLinks, tabs, [this] { SetTabPosition(AwdTabLinks); });
    add(reg, "RegisterOben", SAwdRegisterOben, tabs, [this] { SetTabPosition(AwdTabOben); });
    add(reg, "RegisterRechts", SAwdRegisterRechts, tabs, [this] { SetTabPosition(AwdTabRechts); });
    add(reg, "RegisterUnten", SAwdRegisterUnten, tabs, [this] { SetTabPosition(AwdTabUnten); });
}

QAction* TAuswahlDialog::Command(const QString& AName) const
{
    // Gives null for an unknown name. Most callers use the result directly, so they must pass
    // names created in CreateMenu.
    return FPopupMenu->findChild<QAction*>(AName);
}

void TAuswahlDialog::SetStart(TZETStammobjekt* AStartobjekt, const TMarletDataClassInfo* AStartClass)
{
    // Only stored here and first used by SelectStartTab, so it has to be called before the dialog
    // is executed.
    FStartobjekt = AStartobjekt;
    FStartClass = AStartClass;
}

TZETViewInfo* TAuswahlDialog::GetAuswahlGruppe() const
{
    // Before the first UpdateSelection there is no chosen collection, and the current selection
    // stands in for it.
    return FAuswahlGruppe ? FAuswahlGruppe : fAuswahlDialog_::AwdAktuell();
}

void TAuswahlDialog::LoadControls()
{
    if (TMarletStorage* storage = Storage()) {
        const QString key = StorageKey() + QStringLiteral("\\AuswahlDialog");
        FStartPage = storage->ReadInteger(key + QStringLiteral("\\TabControl"), QStringLiteral("ActivePage"), 0);
        // The default 2 puts the tabs on the left.
        FTabPosition = storage->ReadInteger(key + QStringLiteral("\\TabControl"), QStringLiteral("TabPosition"), 2);
        // Not checked here, since Team() compares the position with the plan's teams at each use.
        FTeamIndex = storage->ReadInteger(key + QStringLiteral("\\Filter"), QStringLiteral("TeamIndex"), -1);
        FFilter = storage->ReadInteger(key + QStringLiteral("\\Filter"), QStringLiteral("Index"), 0);
        FView = storage->ReadInteger(key + QStringLiteral("\\View"), QStringLiteral("Index"), 0);
    }
    // UpdateFilterButtons uses the filter as an index into three names, so a stored value such as
    // 7 must be turned into 0 first.
    if (FFilter < 0 || FFilter > 2)
        FFilter = 0;
    if (FView < 0 || FView > 1)
        FView = 0;
    // The value from the storage replaces the position set by the constructor, and SetTabPosition
    // also corrects it when it is out of range.
    SetTabPosition(FTabPosition);
    FormActivate();
}

void TAuswahlDialog::SaveControls()
{
    // The settings go at destruction, whether the dialog was confirmed or not.
}

// ---------------------------------------------------------------------------
// Activation and tabs

QString TAuswahlDialog::TabCaption(TAuswahlArt AArt) const
{
    return FTabBar->tabText(int(AArt));
}

bool TAuswahlDialog::TabVisible(TAuswahlArt AArt) const
{
    return FTabBar->isTabVisible(int(AArt));
}

TAuswahlArt TAuswahlDialog::AktiveArt() const
{
    // Without a current tab the index is -1; classes are then taken, so that the result can be
    // used as an array index.
    const int index = FTabBar->currentIndex();
    return index >= 0 && index < AuswahlArtAnzahl ? TAuswahlArt(index) : TAuswahlArt::Klassen;
}

void TAuswahlDialog::SetAktiveArt(TAuswahlArt AArt)
{
    // Setting the index that is already current sends no currentChanged, so the list is rebuilt
    // directly. In the other case the signal does it, and the list is built once either way.
    if (FTabBar->currentIndex() == int(AArt))
        RebuildAuswahl();
    else
        FTabBar->setCurrentIndex(int(AArt));
}

void TAuswahlDialog::FormActivate()
{
    using namespace fAuswahlDialog_;
    // May be null when no plan is loaded; the plan's tabs are then hidden, because PlanListe has
    // no lists for them.
    const TZETPlan* plan = GetPlan();
    // An empty designation leaves the built-in caption (a blank tab could
    // not be found again).
    const std::pair<TAuswahlArt, uint8_t> designations[] = {
        { TAuswahlArt::Klassen, 1 }, { TAuswahlArt::Lehrer, 3 }, { TAuswahlArt::Raeume, 5 }, { TAuswahlArt::Schueler, 9 }
    };
    // Must stand in the same order as the designations above, as the loop pairs them by index.
    const platform::ResString* defaults[] = { &SAwdTabKlassen, &SAwdTabLehrer, &SAwdTabRaeume, &SAwdTabSchueler };
    for (size_t i = 0; i < std::size(designations); ++i)
        FTabBar->setTabText(int(designations[i].first),
                            GetBezeichnung(plan, designations[i].second, platform::ResStr(*defaults[i])));
    // Set before the tabs are shown or hidden and before SelectStartTab, which both depend on it.
    const TTesmarOptions* options = GetOptions();
    FTeacherHidden = options && options->NoTeacherSchedule();
    // A collection holds exactly its members (a single one must not widen
    // to its whole list).
    for (int32_t i = 0; options && plan && i < options->Gruppen()->Count(); ++i)
        options->Gruppen()->GetItem(i)->ResolveRefs(plan);
    // Hiding the current tab makes the bar move to another one, and each move would rebuild the
    // list.
    FUpdating = true;
    for (int32_t i = 0; i < AuswahlArtAnzahl; ++i) {
        const auto art = TAuswahlArt(i);
        // The tab of the collections always stays visible, even when empty, so SelectStartTab
        // finds at least one tab it can use.
        bool visible = true;
        if (art != TAuswahlArt::Sammlungen) {
            const TMarletDataList* list = PlanListe(art);
            visible = list && list->Count() > 0;
        }
        // The option hides the teachers even when the plan has some.
        if (art == TAuswahlArt::Lehrer && FTeacherHidden)
            visible = false;
        FTabBar->setTabVisible(i, visible);
    }
    FUpdating = false;
    // Comes after the visibility, which it tests, and before the rebuild, which reads the active
    // tab; it sends no rebuild of its own.
    SelectStartTab();
    RebuildAuswahl();
    UpdateAuswahlCommands();
}

void TAuswahlDialog::SelectStartTab()
{
    // A start object goes before a start class. With neither, or with a class of another kind, the
    // classes are the start.
    const TMarletDataClassInfo* cls = FStartobjekt ? FStartobjekt->DataClass() : FStartClass;
    TAuswahlArt art = TAuswahlArt::Klassen;
    if (cls) {
        // InheritsFrom also accepts derived classes, so the tests go by kind and not by the exact
        // class.
        if (cls->InheritsFrom(TZETKlasse::StaticDataClass()))
            art = TAuswahlArt::Klassen;
        else if (cls->InheritsFrom(TZETLehrer::StaticDataClass()))
            art = FTeacherHidden ? TAuswahlArt::Klassen : TAuswahlArt::Lehrer;
        else if (cls->InheritsFrom(TZETRaum::StaticDataClass()))
            art = TAuswahlArt::Raeume;
        else if (cls->InheritsFrom(TZETFach::StaticDataClass()))
            art = TAuswahlArt::Faecher;
        else if (cls->InheritsFrom(TZETAufsichtsbereich::StaticDataClass()))
            art = TAuswahlArt::Bereiche;
        else if (cls->InheritsFrom(TZETSchueler::StaticDataClass()))
            art = TAuswahlArt::Schueler;
        else if (cls->InheritsFrom(TZETRessource::StaticDataClass()))
            art = TAuswahlArt::Ressourcen;
    }
    // A hidden start tab would leave the bar on an invisible page: the
    // first visible one takes its place.
    if (!TabVisible(art))
        for (int32_t i = 0; i < AuswahlArtAnzahl; ++i)
            if (TabVisible(TAuswahlArt(i))) {
                art = TAuswahlArt(i);
                break;
            }
    // The caller rebuilds afterwards, so the signal of the bar is held back here.
    FUpdating = true;
    FTabBar->setCurrentIndex(int(art));
    FUpdating = false;
}

void TAuswahlDialog::SetTabPosition(int32_t AValue)
{
    using namespace fAuswahlDialog_;
    // A value out of range falls back to the left side: 4 or -1 becomes 2.
    if (AValue < AwdTabOben || AValue > AwdTabRechts)
        AValue = AwdTabLinks;
    FTabPosition = AValue;
    // Takes both out of the layout without deleting them; they go back in below with the new size
    // policy in force.
    FBody->removeWidget(FTabBar);
    FBody->removeWidget(FPages);
    switch (AValue) {
    case AwdTabOben:
        FTabBar->setShape(QTabBar::RoundedNorth);
        FBody->setDirection(QBoxLayout::TopToBottom);
        break;
    case AwdTabUnten:
        FTabBar->setShape(QTabBar::RoundedSouth);
        FBody->setDirection(QBoxLayout::BottomToTop);
        break;
    case AwdTabRechts:
        FTabBar->setShape(QTabBar::RoundedEast);
        FBody->setDirection(QBoxLayout::RightToLeft);
        break;
    default:
        FTabBar->setShape(QTabBar::RoundedWest);
        FBody->setDirection(QBoxLayout::LeftToRight);
        break;
    }
    // The bar keeps its own thickness; the pages take the rest.
    const bool vertical = AValue == AwdTabLinks || AValue == AwdTabRechts;
    // With the tabs at the left or right the width is fixed and the height free; at the top or
    // bottom it is the other way round.
    FTabBar->setSizePolicy(vertical ? QSizePolicy::Fixed : QSizePolicy::Preferred,
                           vertical ? QSizePolicy::Preferred : QSizePolicy::Fixed);
    // The bar is added first for every position, and the direction alone decides its side:
    // BottomToTop, for example, puts the first widget at the bottom.
    FBody->addWidget(FTabBar, 0);
    FBody->addWidget(FPages, 1);
    // In the order of the position values, 0 to 3, which AValue is sure to lie in after the check
    // at the top.
    const char* names[] = { "RegisterOben", "RegisterUnten", "RegisterLinks", "RegisterRechts" };
    if (QAction* action = Command(QLatin1String(names[AValue])))
        action->setChecked(true);
}

// ---------------------------------------------------------------------------
// Filling

const TMarletDataList* TAuswahlDialog::PlanListe(TAuswahlArt AArt) const
{
    // Collections come from the options and so can be listed without a plan; for the other kinds a
    // missing plan gives null, which callers treat as an empty list.
    const TZETPlan* plan = GetPlan();
    if (AArt == TAuswahlArt::Sammlungen)
        return GetOptions() ? GetOptions()->Gruppen() : nullptr;
    if (!plan)
        return nullptr;
    switch (AArt) {
    case TAuswahlArt::Klassen: return plan->Klassen();
    case TAuswahlArt::Lehrer: return plan->Lehrer();
    case TAuswahlArt::Raeume: return plan->Raeume();
    case TAuswahlArt::Faecher: return plan->Faecher();
    case TAuswahlArt::Bereiche: return plan->Aufsichtsbereiche();
    case TAuswahlArt::Schueler: return plan->Schueler();
    case TAuswahlArt::Ressourcen: return plan->Ressourcen();
    case TAuswahlArt::Sammlungen: break;
    }
    return nullptr;
}

TZETTeam* TAuswahlDialog::Team() const
{
    const TZETPlan* plan = GetPlan();
    // A position left over from a plan with more teams gives null, which means no team filter:
    // with three teams, 3 is already out of range.
    if (!plan || FTeamIndex < 0 || FTeamIndex >= plan->Teams()->Count())
        return nullptr;
    return plan->Teams()->GetItem(FTeamIndex);
}

bool TAuswahlDialog::Zeigen(const TMarletObject* AObjekt) const
{
    // Decides for the views and for both searches over the other tabs, so that a search does not
    // lead to an object the list leaves out.
    const auto* objekt = dynamic_cast<const TZETPlanobjekt*>(AObjekt);
    if (!objekt)
        return true; // supervision areas and collections
    // The tests add up: an object must belong to the chosen team, be available and then also pass
    // the chosen filter.
    if (const TZETTeam* team = Team(); team && !IstInTeam(objekt, team))
        return false;
    if (objekt->NichtVerfuegbar())
        return false;
    // With filter 1 only objects for which GetTermineDauer gives more than 0 remain.
    if (FFilter == 1)
        return GetTermineDauer(objekt, 1) > 0;
    if (FFilter == 2)
        return fAuswahlDialog_::AwdHatNNAngaben(objekt);
    return true;
}

void TAuswahlDialog::FillAuswahl(TAuswahlArt AArt)
{
    using namespace fAuswahlDialog_;
    // The rows are pointers to objects owned elsewhere, in the order of the underlying list.
    std::vector<TMarletObject*> rows;
    const TMarletDataList* list = PlanListe(AArt);
    for (int32_t i = 0; list && i < list->Count(); ++i)
        if (TMarletObject* object = list->Item(i); Zeigen(object))
            rows.push_back(object);
    // Refilling drops the old selection, and the handlers must not take that for a choice by the
    // user.
    FUpdating = true;
    // Only the view now shown is filled. The other one keeps its older rows until SetView changes
    // over and rebuilds.
    if (FView == 0) {
        FSources[size_t(AArt)]->SetListe(std::move(rows));
    } else {
        FListView->clear();
        for (TMarletObject* object : rows) {
            QString text;
            // A collection is not shown with an object's display text but with its own name.
            if (const auto* gruppe = dynamic_cast<const TZETViewInfo*>(object))
                text = gruppe->Name();
            else
                text = GetObjektAnzeigetext(dynamic_cast<const TZETDataObject*>(object), true);
            auto* item = new QListWidgetItem(text, FListView);
            // The address is stored as TMarletObject, the type to which UpdateSelection and the
            // search turn it back.
            item->setData(AwdObjectRole, QVariant::fromValue(quintptr(object)));
        }
    }
    FUpdating = false;
}

void TAuswahlDialog::UpdateFilterButtons()
{
    // Without a filter the button shows an arrow only; filter 1 shows "U" and filter 2 "N", so
    // that an active filter can be seen with the menu closed.
    FFilterButton->setArrowType(FFilter == 0 ? Qt::DownArrow : Qt::NoArrow);
    FFilterButton->setToolButtonStyle(FFilter == 0 ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextOnly);
    FFilterButton->setText(FFilter == 1 ? QStringLiteral("U") : (FFilter == 2 ? QStringLiteral("N") : QString()));
    const char* filterNames[] = { "FilterAlle", "FilterUnverplant", "FilterNN" };
    // FFilter must lie between 0 and 2 here, which LoadControls and SetFilter see to.
    Command(QLatin1String(filterNames[FFilter]))->setChecked(true);
    const TZETTeam* team = Team();
    // The button with the team's code appears only while a team filter is in force; clicking it
    // picks another team.
    FGroupButton->setVisible(team != nullptr);
    FGroupButton->setText(team ? team->Kuerzel() : QString());
    // Follows the team really in force, not the entry last clicked, so a stored position without a
    // team marks the entry for all teams.
    Command(team ? QStringLiteral("NurTeam") : QStringLiteral("AlleTeams"))->setChecked(true);
    Command(FView == 0 ? QStringLiteral("Einspaltig") : QStringLiteral("Mehrspaltig"))->setChecked(true);
}

void TAuswahlDialog::RebuildAuswahl()
{
    using namespace fAuswahlDialog_;
    // Page 0 holds the tables, page 1 the multi-column list.
    FPages->setCurrentIndex(FView == 0 ? 0 : 1);
    UpdateFilterButtons();
    // In the order of TAuswahlArt. The window title uses the longer word for the supervision
    // areas, where the tab has the short one.
    const platform::ResString* captions[] = { &SAwdTabKlassen, &SAwdTabLehrer, &SAwdTabRaeume, &SAwdTabFaecher,
                                              &SAwdAufsichtsbereiche, &SAwdTabSchueler, &SAwdTabRessourcen,
                                              &SAwdTabSammlungen };
    const TAuswahlArt art = AktiveArt();
    setWindowTitle(platform::ResStr(*captions[int(art)]));
    FGrids->setCurrentWidget(FViews[size_t(art)]);
    FillAuswahl(art);
    // Runs after the filling, because the widths come from the contents, and only for tables
    // without a stored layout, whose widths it would overwrite.
    if (FView == 0 && !FLayoutRestored[size_t(art)])
        FViews[size_t(art)]->resizeColumnsToContents();
    // The commands depend on the tab and on the current row, and both may have changed.
    UpdateAuswahlCommands();
}

void TAuswahlDialog::SetTeamIndex(int32_t AValue)
{
    FTeamIndex = AValue;
    RebuildAuswahl();
}

void TAuswahlDialog::SetFilter(int32_t AValue)
{
    // Anything outside 0 to 2 turns the filter off, which keeps the index in UpdateFilterButtons
    // valid.
    FFilter = AValue >= 0 && AValue <= 2 ? AValue : 0;
    RebuildAuswahl();
}

void TAuswahlDialog::SetView(int32_t AValue)
{
    FView = AValue == 1 ? 1 : 0;
    // The collection clicked in the list has no meaning for the table, where the current row
    // counts.
    if (FView == 0)
        FListViewSelGruppe = nullptr;
    RebuildAuswahl();
}

// ---------------------------------------------------------------------------
// Selection

std::vector<TZETStammobjekt*> TAuswahlDialog::Members(const TZETViewInfo* AGruppe) const
{
    // Returns a copy, so that the result stays usable when UpdateSelection empties the collection
    // it was read from. A null collection gives an empty result.
    std::vector<TZETStammobjekt*> members;
    const TZETStammobjektliste* list = AGruppe ? AGruppe->StammobjektListe() : nullptr;
    for (int32_t i = 0; list && i < list->Count(); ++i)
        members.push_back(list->GetItem(i));
    return members;
}

void TAuswahlDialog::SetEditText(const QString& AText)
{
    // The cursor marks how much the user has typed, and setText would move it to the end. With "5"
    // typed and the text completed to "5a", it stays at 1, so the next letter goes in behind the
    // "5". A shorter text moves it back to its end.
    const int cursor = FAuswahlEdit->cursorPosition();
    FAuswahlEdit->setText(AText);
    FAuswahlEdit->setCursorPosition(std::min(cursor, int(AText.size())));
}

void TAuswahlDialog::UpdateSelection()
{
    // Without a current collection there is nowhere to put the choice, so the field and the list
    // stay as they are.
    TZETViewInfo* current = fAuswahlDialog_::AwdAktuell();
    if (!current)
        return;
    const TAuswahlArt art = AktiveArt();
    const bool sammlungen = art == TAuswahlArt::Sammlungen;
    std::vector<TMarletObject*> selected;
    if (FView == 0) {
        QTableView* view = FViews[size_t(art)];
        QModelIndexList rows = view->selectionModel()->selectedRows();
        // The selection model gives no promise about the order, so the rows are sorted to list the
        // objects as the table shows them.
        std::sort(rows.begin(), rows.end(), [](const QModelIndex& A, const QModelIndex& B) { return A.row() < B.row(); });
        for (const QModelIndex& index : rows)
            selected.push_back(FSources[size_t(art)]->Objekt(index.row()));
    } else {
        for (int i = 0; i < FListView->count(); ++i)
            if (QListWidgetItem* item = FListView->item(i); item->isSelected())
                selected.push_back(reinterpret_cast<TMarletObject*>(
                    item->data(fAuswahlDialog_::AwdObjectRole).value<quintptr>()));
    }
    // An empty selection keeps the earlier choice and its text. This lets the choice survive a
    // change of tab or filter, which empties the view.
    if (!selected.empty()) {
        // The members of chosen collections are taken before the current
        // selection (itself one of them) is emptied.
        std::vector<TZETStammobjekt*> objects;
        for (TMarletObject* object : selected) {
            // Collections are replaced by their members, so the current collection holds objects
            // and not other collections.
            if (sammlungen) {
                for (TZETStammobjekt* member : Members(dynamic_cast<TZETViewInfo*>(object)))
                    objects.push_back(member);
            } else if (auto* stamm = dynamic_cast<TZETStammobjekt*>(object)) {
                objects.push_back(stamm);
            }
        }
        FAuswahlListe.clear();
        current->References()->Clear();
        QStringList texts;
        for (TZETStammobjekt* object : objects) {
            FAuswahlListe.push_back(object);
            current->References()->AddObject(object);
            // The members of collections appear with their codes alone, directly chosen objects
            // with the longer display text.
            texts << (sammlungen ? object->Kuerzel() : GetObjektAnzeigetext(object, true));
        }
        // Resolved after the new references are in, because the test below reads the resolved
        // objects.
        current->ResolveRefs();
        SetEditText(texts.join(QStringLiteral(", ")));
    }
    FAuswahlGruppe = current;
    // Makes the first object the selected one if the collection has none yet.
    if (!FAuswahlListe.empty() && !current->Stammobjekt() && current->StammobjektListe()->Count() > 0)
        current->SetSelItemIndex(0);
    UpdateAuswahlCommands();
}

TZETViewInfo* TAuswahlDialog::FocusedSammlung() const
{
    // Three sources in turn: the collection clicked in the list view, the current row of the
    // collections table, and at last the current selection. The result is null only if there is no
    // current selection either.
    if (FView == 1 && FListViewSelGruppe)
        return FListViewSelGruppe;
    const QTableView* view = FViews[size_t(TAuswahlArt::Sammlungen)];
    const QModelIndex current = view->currentIndex();
    if (current.isValid())
        if (auto* gruppe = dynamic_cast<TZETViewInfo*>(FSources[size_t(TAuswahlArt::Sammlungen)]->Objekt(current.row())))
            return gruppe;
    return fAuswahlDialog_::AwdAktuell();
}

void TAuswahlDialog::UpdateAuswahlCommands()
{
    const bool sammlungen = AktiveArt() == TAuswahlArt::Sammlungen;
    const bool objekte = !FAuswahlListe.empty();
    const bool focused = FocusedSammlung() != nullptr;
    // OK goes by the text in the field, not by the rows selected, so an earlier choice can be
    // confirmed on another tab.
    FOKButton->setEnabled(!FAuswahlEdit->text().isEmpty());
    // Making or extending a collection needs chosen objects from one of the plan's tabs; renaming
    // and deleting are for the collections tab only.
    Command(QStringLiteral("NeueSammlung"))->setEnabled(objekte && !sammlungen);
    Command(QStringLiteral("ZurSammlung"))->setEnabled(objekte && focused && !sammlungen);
    Command(QStringLiteral("SammlungUmbenennen"))->setEnabled(focused && sammlungen);
    Command(QStringLiteral("SammlungLoeschen"))->setEnabled(focused && sammlungen);
    Command(QStringLiteral("SammlungBearbeiten"))->setEnabled(focused && GetPlan() != nullptr);
    Command(QStringLiteral("NurTeam"))->setEnabled(GetPlan() && GetPlan()->Teams()->Count() > 0);
}

// ---------------------------------------------------------------------------
// Incremental search

bool TAuswahlDialog::SearchTypedText(const QString& AText)
{
    using namespace fAuswahlDialog_;
    // Searches the active tab only; IncrementalSearch changes the tab when this finds nothing.
    const TAuswahlArt art = AktiveArt();
    if (FView == 1) {
        FListView->clearSelection();
        for (int pass = 0; pass < 2; ++pass)
            for (int i = 0; i < FListView->count(); ++i) {
                QListWidgetItem* item = FListView->item(i);
                const auto* object
                    = reinterpret_cast<const TMarletObject*>(item->data(AwdObjectRole).value<quintptr>());
                // The first pass compares the text as displayed, the second the words of the name.
                // The whole list goes through the first pass before the second begins.
                const bool match = pass == 0
                                       ? item->text().startsWith(AText, Qt::CaseInsensitive)
                                       : AwdWortBeginn(TAuswahlDataSource::Text(art, object, AwdNamensSpalte(art)), AText);
                if (match) {
                    FListView->setCurrentItem(item);
                    // Selecting the item sends itemSelectionChanged, and UpdateSelection then
                    // completes the field.
                    item->setSelected(true);
                    return true;
                }
            }
        return false;
    }
    QTableView* view = FViews[size_t(art)];
    TAuswahlDataSource* source = FSources[size_t(art)];
    view->clearSelection();
    // The code first; then (beyond the code) a word of the name, so that a
    // typed name finds its person.
    for (int pass = 0; pass < 2; ++pass)
        for (int32_t row = 0; row < source->rowCount(); ++row) {
            const TMarletObject* object = source->Objekt(row);
            // Because the code pass covers all rows first, with "ma" typed a code "MA" in the last
            // row wins over a name "Maier" in the first.
            const bool match = pass == 0
                                   ? TAuswahlDataSource::Text(art, object, 0).startsWith(AText, Qt::CaseInsensitive)
                                   : AwdWortBeginn(TAuswahlDataSource::Text(art, object, AwdNamensSpalte(art)), AText);
            if (match) {
                // Selecting the row runs UpdateSelection at once, so the field already holds the
                // display text when the lines below look at the name.
                view->selectionModel()->setCurrentIndex(source->index(row, 0), QItemSelectionModel::ClearAndSelect
                                                                                  | QItemSelectionModel::Rows);
                view->scrollTo(source->index(row, 0));
                // A name found shows as typed on, so that the next letter
                // goes on searching the name.
                if (pass == 1 && source->index(row, 0).isValid()) {
                    const QString name = TAuswahlDataSource::Text(art, object, AwdNamensSpalte(art));
                    // With "mai" typed and "Maier" found, the field shows "Maier" with the cursor
                    // at 3. If only a later word of the name matched, the display text stays.
                    if (name.startsWith(AText, Qt::CaseInsensitive)) {
                        FAuswahlEdit->setText(name);
                        FAuswahlEdit->setCursorPosition(int(AText.size()));
                    }
                }
                return true;
            }
        }
    return false;
}

bool TAuswahlDialog::FindByCode(const QString& AText)
{
    // Looks for the code on every visible tab of the plan and, when found, only changes to that
    // tab; selecting the row is left to the next SearchTypedText.
    const TZETPlan* plan = GetPlan();
    if (!plan || AText.isEmpty())
        return false;
    // The collections come last in the enumeration, so the loop ends before them and covers the
    // plan's kinds.
    for (int32_t i = 0; i < int32_t(TAuswahlArt::Sammlungen); ++i) {
        const auto art = TAuswahlArt(i);
        if (!TabVisible(art))
            continue;
        const TZETStammobjekt* found = nullptr;
        // Students are looked up by FindSchuelerNr, the other kinds by Find of their list.
        if (art == TAuswahlArt::Schueler)
            found = plan->Schueler()->FindSchuelerNr(AText);
        else if (const auto* list = dynamic_cast<const TZETStammobjektliste*>(PlanListe(art)))
            found = list->Find(AText);
        // An object hidden by the filters would not be among the rows, so changing to its tab
        // would lead nowhere.
        if (found && Zeigen(found)) {
            SetAktiveArt(art);
            return true;
        }
    }
    return false;
}

bool TAuswahlDialog::FindByName(const QString& AText)
{
    using namespace fAuswahlDialog_;
    const TAuswahlArt active = AktiveArt();
    for (int32_t i = 0; i < int32_t(TAuswahlArt::Sammlungen); ++i) {
        const auto art = TAuswahlArt(i);
        // The active tab can be left out, because SearchTypedText has just been through its names
        // without success.
        if (art == active || !TabVisible(art))
            continue;
        const TMarletDataList* list = PlanListe(art);
        for (int32_t j = 0; list && j < list->Count(); ++j) {
            const TMarletObject* object = list->Item(j);
            if (Zeigen(object) && AwdWortBeginn(TAuswahlDataSource::Text(art, object, AwdNamensSpalte(art)), AText)) {
                SetAktiveArt(art);
                return true;
            }
        }
    }
    return false;
}

void TAuswahlDialog::IncrementalSearch()
{
    const QString text = FAuswahlEdit->text();
    // Only the part before the cursor was typed; what follows is the completion from the last hit.
    // "5|a" searches for "5".
    const QString typed = text.left(FAuswahlEdit->cursorPosition());
    if (typed.isEmpty()) {
        UpdateAuswahlCommands();
        return;
    }
    bool found = SearchTypedText(typed);
    // The code search takes the whole field, completion included, while the other searches take
    // the typed part. Each change of tab is followed by a new search there.
    if (!found && FindByCode(text))
        found = SearchTypedText(typed);
    if (!found && FindByName(typed))
        found = SearchTypedText(typed);
    // Without a hit the old completion is cut off: typing "x" into "5|a" gives "5xa", and "5x"
    // remains.
    if (!found) {
        FAuswahlEdit->setText(typed);
        FAuswahlEdit->setCursorPosition(int(typed.size()));
    }
    UpdateAuswahlCommands();
}

// ---------------------------------------------------------------------------
// Keys

void TAuswahlDialog::keyPressEvent(QKeyEvent* AEvent)
{
    // Handled here rather than in the base class, so that Escape ends the dialog with mrCancel.
    if (AEvent->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        AEvent->accept();
        return;
    }
    if (AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter) {
        if (FOKButton->isEnabled())
            FOKButton->click();
        // Accepted even when OK is disabled, so the key goes no further.
        AEvent->accept();
        return;
    }
    TAbstractDialog::keyPressEvent(AEvent);
}

void TAuswahlDialog::showEvent(QShowEvent* AEvent)
{
    // A hidden bar does not report its new shape or captions to the layout.
    FTabBar->updateGeometry();
    TAbstractDialog::showEvent(AEvent);
}

bool TAuswahlDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FAuswahlEdit && (AEvent->type() == QEvent::KeyPress || AEvent->type() == QEvent::KeyRelease)) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        const int k = key->key();
        // The arrows and page keys move in the list while typing.
        if (k == Qt::Key_Up || k == Qt::Key_Down || k == Qt::Key_PageUp || k == Qt::Key_PageDown) {
            // Only the press is passed on, but the release is swallowed too, so that it does not
            // start a search with the old text.
            if (AEvent->type() == QEvent::KeyPress) {
                QWidget* target = FView == 0 ? static_cast<QWidget*>(ActiveGridView()) : FListView;
                // A copy on the stack will do, since sendEvent returns only after the event has
                // been handled.
                QKeyEvent copy(QEvent::KeyPress, k, key->modifiers(), key->text());
                QCoreApplication::sendEvent(target, &copy);
            }
            return true;
        }
        // If the press went on, it could reach keyPressEvent and confirm there before the release
        // does it here.
        if (AEvent->type() == QEvent::KeyPress && (k == Qt::Key_Return || k == Qt::Key_Enter))
            return true; // acts on release
        // The search waits for the release because by then the field has taken in the character.
        // Releases from auto-repeat are skipped, so a held key searches once.
        if (AEvent->type() == QEvent::KeyRelease && !key->isAutoRepeat()) {
            if (k == Qt::Key_Return || k == Qt::Key_Enter) {
                if (FOKButton->isEnabled())
                    FOKButton->click();
                return true;
            }
            // These keys move the cursor or leave the text alone. A search after Left, for
            // instance, would take a shorter typed part and choose another object.
            if (k == Qt::Key_Escape || k == Qt::Key_Left || k == Qt::Key_Right || k == Qt::Key_Home
                || k == Qt::Key_End || k == Qt::Key_Shift || k == Qt::Key_Control || k == Qt::Key_Alt
                || k == Qt::Key_Tab || k == Qt::Key_Backtab)
                return false;
            IncrementalSearch();
        }
        return false;
    }
    // Return in a table or in the list confirms on the press and is consumed even when OK is
    // disabled.
    if (AEvent->type() == QEvent::KeyPress && AWatched != FAuswahlEdit) {
        auto* key = static_cast<QKeyEvent*>(AEvent);
        if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) {
            if (FOKButton->isEnabled())
                FOKButton->click();
            return true;
        }
    }
    return TAbstractDialog::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------
// Collections

bool TAuswahlDialog::NeueSammlung()
{
    // Needs a choice made on one of the plan's tabs; on the collections tab the chosen objects
    // already come from collections.
    if (FAuswahlListe.empty() || AktiveArt() == TAuswahlArt::Sammlungen || !GetOptions())
        return false;
    QString name;
    if (!ExecuteNewGroupDialog(name))
        return false;
    auto* gruppe = NewDataObject<TZETViewInfo>(GetOptions());
    gruppe->SetName(name);
    // The new collection gets the same objects as the current selection but has its own
    // references, so later choices do not change it.
    for (TZETStammobjekt* object : FAuswahlListe)
        gruppe->References()->AddObject(object);
    gruppe->ResolveRefs();
    // Added before the change of tab, because the collections tab is filled from this list.
    GetOptions()->Gruppen()->Add(gruppe);
    SetAktiveArt(TAuswahlArt::Sammlungen);
    if (FView == 0) {
        TAuswahlDataSource* source = FSources[size_t(TAuswahlArt::Sammlungen)];
        // The row is looked up in the source and is negative if the collection is not among the
        // rows.
        if (const int32_t row = source->IndexOf(gruppe); row >= 0)
            FViews[size_t(TAuswahlArt::Sammlungen)]->setCurrentIndex(source->index(row, 0));
    } else if (FListView->count() > 0) {
        FListView->setCurrentRow(FListView->count() - 1);
        // Set by hand, because making a row current sends no itemClicked, the signal that
        // otherwise sets it.
        FListViewSelGruppe = gruppe;
    }
    UpdateAuswahlCommands();
    return true;
}

bool TAuswahlDialog::ZurSammlungHinzufuegen()
{
    using namespace fAuswahlDialog_;
    // The target is the collection last focused, although the active tab is one of the plan's.
    TZETViewInfo* gruppe = FocusedSammlung();
    if (FAuswahlListe.empty() || !gruppe || AktiveArt() == TAuswahlArt::Sammlungen)
        return false;
    // The name takes the place of the "%s" in the question.
    const QString text = platform::ResStr(SAwdConfirm).replace(QLatin1String("%s"), gruppe->Name());
    bool yes = false;
    if (OnConfirm) {
        yes = OnConfirm(text);
    } else {
        TMarletMsgBox box;
        box.Caption = platform::ResStr(SAwdTesmar);
        box.Icon = TMarletMsgBoxIcon::mbiQuestion;
        box.Buttons = TMarletMsgBoxBtns::mbbYesNo;
        box.SetMsgText({ text });
        yes = box.Execute() == TMarletMsgBoxResult::mbrYes;
    }
    if (!yes)
        return false;
    // Objects already in the collection are skipped, so adding the same choice twice changes
    // nothing.
    for (TZETStammobjekt* object : FAuswahlListe)
        if (!gruppe->References()->ContainsObject(object))
            gruppe->References()->AddObject(object);
    gruppe->ResolveRefs();
    return true;
}

bool TAuswahlDialog::SammlungUmbenennen()
{
    TZETViewInfo* gruppe = FocusedSammlung();
    if (!gruppe || AktiveArt() != TAuswahlArt::Sammlungen)
        return false;
    // The present name goes into the dialog and the new one comes back in the same variable; after
    // a cancel the collection keeps its name.
    QString name = gruppe->Name();
    if (!ExecuteNewGroupDialog(name))
        return false;
    gruppe->SetName(name);
    RebuildAuswahl();
    return true;
}

bool TAuswahlDialog::SammlungLoeschen()
{
    TZETViewInfo* gruppe = FocusedSammlung();
    if (!gruppe || AktiveArt() != TAuswahlArt::Sammlungen || !GetOptions())
        return false;
    // The current selection is emptied but keeps its place. Were it removed, the next collection
    // would become the first one and be overwritten by the next choice.
    if (gruppe == fAuswahlDialog_::AwdAktuell()) {
        gruppe->Clear();
        FAuswahlListe.clear();
    } else {
        // Pointers to the collection are dropped before it leaves the list, so that
        // FocusedSammlung and GetAuswahlGruppe cannot return it afterwards.
        if (FListViewSelGruppe == gruppe)
            FListViewSelGruppe = nullptr;
        if (FAuswahlGruppe == gruppe)
            FAuswahlGruppe = nullptr;
        // The table is emptied first, so none of its rows points to the collection while it is
        // removed; the rebuild fills it again.
        FSources[size_t(TAuswahlArt::Sammlungen)]->SetListe({});
        GetOptions()->Gruppen()->Remove(gruppe);
    }
    RebuildAuswahl();
    return true;
}

bool TAuswahlDialog::SammlungBearbeiten()
{
    TZETViewInfo* gruppe = FocusedSammlung();
    if (!gruppe || !GetPlan())
        return false;
    // Works from every tab, and the references are resolved again whichever way the dialog ended.
    ExecuteSammlungDialog(gruppe);
    gruppe->ResolveRefs();
    RebuildAuswahl();
    return true;
}

bool TAuswahlDialog::NurTeam()
{
    using namespace fAuswahlDialog_;
    TZETPlan* plan = GetPlan();
    TMarletObject* chosen = nullptr;
    // Without teams the picker is not opened at all.
    if (!plan || plan->Teams()->Count() == 0
        || !ExecuteAuswaehlenDialog(platform::ResStr(SAwdTeamAuswaehlen), plan->Teams(), chosen, nullptr, nullptr)) {
        // The click has already moved the check mark to this entry; this puts it back to the team
        // filter still in force.
        UpdateFilterButtons();
        return false;
    }
    // The filter keeps the position in the plan's list and not the team itself.
    SetTeamIndex(plan->Teams()->IndexOf(dynamic_cast<TMarletDataAbstractObject*>(chosen)));
    return true;
}

bool ExecuteAuswahlDialog(TZETStammobjekt* AStartobjekt, const TMarletDataClassInfo* AStartClass,
                          TZETViewInfo*& AViewInfo)
{
    // The deleter gives the form to FreeForm on each return, and its destructor then stores the
    // layouts and settings.
    std::unique_ptr<TAuswahlDialog, void (*)(TAuswahlDialog*)> dialog(
        TMarletForm::CreateForm<TAuswahlDialog>(ShellMainWindow()),
        [](TAuswahlDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->SetStart(AStartobjekt, AStartClass);
    // After a cancel AViewInfo keeps the value the caller passed in.
    if (!dialog->Execute())
        return false;
    // The collection comes from the options and not from the dialog, so the pointer can still be
    // used when the dialog is gone.
    AViewInfo = dialog->GetAuswahlGruppe();
    return AViewInfo != nullptr;
}
