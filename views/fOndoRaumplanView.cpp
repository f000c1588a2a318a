/*
 * Lists what classes, teachers or rooms do now or next today, paged over one or two grids.
 * UpdateContent settles layout and styles, then picks the plan's objects by the selected link for
 * FillLists. That gathers the entries through SammleJetztEintraege and copies the rows from the
 * page due onwards into the two TGridDataSource models, whose DataChanged then resets the grids.
 * The timer fills the progress bar and, once it is full, calls UpdateContent again, which turns
 * the page. Styles must be set before the lists are filled, because the page size is read from the
 * grid's row height.
 */
#include "views/fOndoRaumplanView.h"

#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletUtils.h"
#include "foundation/PlatformGraphics.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "views/ViewsShell.h"
#include "views/fOndoMainView.h"
#include "views/fOndoVertretungsplanView.h"
#include "views/uGridLayout.h"
#include "views/uOptions.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QProgressBar>
#include <QTableView>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace fOndoRaumplanView_ {

// The form that Instance() returns: the one constructed last, or null once that one is destroyed.
TOndoRaumplanViewForm* gOndoRaumplanView = nullptr;

// Titles by column index, in the order of the cases in Text. Columns 6 and 7 have a title but no
// text, and CreateList hides them.
const char16_t* const OrSpalten[TGridDataSource::SpaltenAnzahl] = {
    u"Klasse", u"Fach", u"Von", u"Bis", u"Raum", u"Lehrer", u"Bemerkung", u"Mitteilung",
};

// A copy of an entry for a list of its own.
void OrKopie(const TZETPlaneintrag* AEintrag, TZETPlanEintragListe* AListe)
{
    auto* copy = new TZETPlaneintrag();
    copy->Assign(AEintrag);
    // Set explicitly, because Text reads the object to decide which name the row shows.
    copy->SetPlanobjekt(AEintrag->Planobjekt());
    AListe->Add(copy);
}

} // namespace fOndoRaumplanView_

const QString TOndoRaumplanViewForm::LayoutKey = QStringLiteral("Software\\Korbel Systems\\Tesmar 6\\Ondo\\NowList8");

TGridDataSource::TGridDataSource(QObject* AParent)
    : QAbstractTableModel(AParent)
    , FListe(std::make_unique<TZETPlanEintragListe>())
{
}

TGridDataSource::~TGridDataSource() = default;

// Liste() is filled and cleared directly, without row signals, so this must be called after such
// changes for the grid to read the rows anew.
void TGridDataSource::DataChanged()
{
    beginResetModel();
    endResetModel();
}

QString TGridDataSource::SpaltenTitel(int32_t AColumn)
{
    if (AColumn < 0 || AColumn >= SpaltenAnzahl)
        return QString();
    return QString::fromUtf16(fOndoRaumplanView_::OrSpalten[AColumn]);
}

// When the row's own object is a class, room or teacher, its column shows just that object's
// Kuerzel; the other columns are built from the entry. A room's row thus names that one room even
// if the entry uses several.
QString TGridDataSource::Text(const TZETPlaneintrag* AEintrag, int32_t AColumn)
{
    if (!AEintrag)
        return QString();
    const TZETPlanobjekt* object = AEintrag->Planobjekt();
    switch (AColumn) {
    case 0:
        if (const auto* klasse = dynamic_cast<const TZETKlasse*>(object))
            return klasse->Kuerzel();
        return GetPlaneintragKlassenText(AEintrag, true);
    case 1:
        return GetPlaneintragFaecherText(AEintrag, true);
    case 2:
        return platform::FormatDateTime(QStringLiteral("hh:mm"), AEintrag->Start());
    case 3:
        return platform::FormatDateTime(QStringLiteral("hh:mm"), AEintrag->Finish());
    case 4:
        if (const auto* raum = dynamic_cast<const TZETRaum*>(object))
            return raum->Kuerzel();
        return GetPlaneintragRaeumeText(AEintrag, true);
    case 5:
        if (const auto* lehrer = dynamic_cast<const TZETLehrer*>(object))
            return lehrer->Kuerzel();
        return GetPlaneintragLehrerText(AEintrag, true, QString());
    default:
        return QString();
    }
}

int TGridDataSource::rowCount(const QModelIndex& AParent) const
{
    // A valid parent is a cell, and cells of a table have no children.
    return AParent.isValid() ? 0 : FListe->Count();
}

int TGridDataSource::columnCount(const QModelIndex& AParent) const
{
    return AParent.isValid() ? 0 : SpaltenAnzahl;
}

QVariant TGridDataSource::data(const QModelIndex& AIndex, int ARole) const
{
    // The row is checked here because it indexes the list; a column out of range falls to the
    // default case of Text.
    if (ARole != Qt::DisplayRole || AIndex.row() < 0 || AIndex.row() >= FListe->Count())
        return QVariant();
    return Text(FListe->GetItem(AIndex.row()), AIndex.column());
}

QVariant TGridDataSource::headerData(int ASection, Qt::Orientation AOrientation, int ARole) const
{
    if (AOrientation == Qt::Horizontal && ARole == Qt::DisplayRole)
        return SpaltenTitel(ASection);
    return QAbstractTableModel::headerData(ASection, AOrientation, ARole);
}

void SammleJetztEintraege(const TMarletDataList* AObjekte, double ANow, TZETPlanEintragListe* AListe)
{
    if (!AObjekte || !AListe)
        return;
    // Date values count days, with the time as the fraction: 45000.4 gives 45001, the midnight
    // that ends the day.
    const double midnight = std::floor(ANow) + 1;
    for (int32_t i = 0; i < AObjekte->Count(); ++i) {
        auto* object = dynamic_cast<TZETPlanobjekt*>(AObjekte->GetItem(i));
        if (!object || !TTesmarViewForm::CanDisplay(object))
            continue;
        // Lives for one object only, which is why the entries taken are copied into AListe.
        TZETPlanEintragListe entries;
        GetObjektPlaneintraege(object, true, true, ANow, midnight, &entries, nullptr, false, GetMaxPlaneintraege(),
                               false, false);
        // The loop below stops at the first later start, so it depends on this order.
        entries.SortDateTime();
        const auto* raum = dynamic_cast<const TZETRaum*>(object);
        bool taken = false;
        double first = 0;
        for (int32_t k = 0; k < entries.Count(); ++k) {
            const TZETPlaneintrag* e = entries.GetItem(k);
            // The day's entries come whole; what is over is no longer "now".
            if (e->Finish() <= ANow)
                continue;
            if (raum && (e->Shadow() || e->FehlendeRaeume()->IndexOf(raum) >= 0))
                continue;
            // At 8:47, with entries 8:00-8:45, two at 8:50 and one at 9:40, the first is over,
            // both at 8:50 are taken and 9:40 ends the loop. Starts must be exactly equal to count
            // as the same.
            if (taken && e->Start() != first)
                break;
            if (!taken) {
                taken = true;
                first = e->Start();
            }
            auto* copy = new TZETPlaneintrag();
            copy->Assign(e);
            copy->SetPlanobjekt(object);
            AListe->Add(copy);
        }
    }
}

TOndoRaumplanViewForm::TOndoRaumplanViewForm(QWidget* AOwner)
    : TTesmarViewForm(AOwner)
{
    fOndoRaumplanView_::gOndoRaumplanView = this;
    setObjectName(QStringLiteral("OndoRaumplanView"));
    QVBoxLayout* root = CreateScreenLayout(this);
    auto* lists = new QHBoxLayout();
    lists->setContentsMargins(10, 10, 10, 10);
    lists->setSpacing(20);
    FDataSource1 = new TGridDataSource(this);
    FDataSource2 = new TGridDataSource(this);
    FPlanGrid1 = CreateList(QStringLiteral("PlanGrid1"), FDataSource1);
    FPlanGrid2 = CreateList(QStringLiteral("PlanGrid2"), FDataSource2);
    lists->addWidget(FPlanGrid1, 1);
    lists->addWidget(FPlanGrid2, 1);
    root->addLayout(lists, 1);
    FProgressbarPanel = CreateProgressPanel(this, root, ProgressMax, FProgressBar);
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("Timer"));
    connect(FTimer, &QTimer::timeout, this, [this] { Timer(); });
    // Restoring may move columns, and the sectionMoved handler would then store a half-restored
    // layout; the flag keeps it quiet.
    FRestoring = true;
    RestoreGridLayout(FPlanGrid1->horizontalHeader(), LayoutKey, QString(), QStringLiteral("TableGridView"));
    RestoreGridLayout(FPlanGrid2->horizontalHeader(), LayoutKey, QString(), QStringLiteral("TableGridView"));
    FRestoring = false;
    UpdateListStyles();
}

TOndoRaumplanViewForm::~TOndoRaumplanViewForm()
{
    FTimer->stop();
    // Must happen here, while the grids still exist; they are child widgets and go with the base
    // class. The constructor reads this layout back into both lists.
    StoreGridLayout(FPlanGrid1->horizontalHeader(), LayoutKey, QString(), QStringLiteral("TableGridView"));
    // A form constructed later may have taken the slot, which must then stay as it is.
    if (fOndoRaumplanView_::gOndoRaumplanView == this)
        fOndoRaumplanView_::gOndoRaumplanView = nullptr;
}

TOndoRaumplanViewForm* TOndoRaumplanViewForm::Instance()
{
    return fOndoRaumplanView_::gOndoRaumplanView;
}

QTableView* TOndoRaumplanViewForm::CreateList(const QString& AName, TGridDataSource* ASource)
{
    auto* grid = new QTableView(this);
    grid->setObjectName(AName);
    grid->setModel(ASource);
    grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    grid->setSelectionMode(QAbstractItemView::NoSelection);
    grid->setFocusPolicy(Qt::NoFocus);
    grid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    grid->setShowGrid(false);
    grid->setStyleSheet(QStringLiteral("QTableView::item { border-bottom: 1px solid #c0c0c0; }"));
    grid->verticalHeader()->hide();
    grid->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    grid->horizontalHeader()->setSectionsMovable(true);
    grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    // Works only after setModel, since the header has no columns before that.
    grid->setColumnHidden(6, true);
    grid->setColumnHidden(7, true);
    connect(grid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!FRestoring)
            StoreListLayout();
    });
    return grid;
}

// Writes the columns of list 1 alone. As RestoreListLayout reads them into both lists, a store
// followed by a restore gives list 2 the arrangement of list 1.
void TOndoRaumplanViewForm::StoreListLayout()
{
    StoreGridLayout(FPlanGrid1->horizontalHeader(), LayoutKey, QStringLiteral("NowForm"),
                    QStringLiteral("TableGridView"));
}

void TOndoRaumplanViewForm::RestoreListLayout()
{
    FRestoring = true;
    for (QTableView* grid : { FPlanGrid1, FPlanGrid2 }) {
        RestoreGridLayout(grid->horizontalHeader(), LayoutKey, QStringLiteral("NowForm"),
                          QStringLiteral("TableGridView"));
        // Set again so that the columns fill the width whatever resize mode the restore leaves
        // behind.
        grid->horizontalHeader()->setSectionResizeMode(QHeaderView::Stretch);
    }
    FRestoring = false;
}

void TOndoRaumplanViewForm::UpdateListStyles()
{
    const TTesmarOptions* options = GetOptions();
    const TColor back = DarkenColor(AccentColor, 20);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(back));
    setPalette(palette);
    setAutoFillBackground(true);
    const QFont font = GridFont(options->ActPlanFont());
    // One and a half text heights, in whole pixels: a height of 15 gives 22.
    const int rowHeight = QFontMetrics(font).height() * 3 / 2;
    for (QTableView* grid : { FPlanGrid1, FPlanGrid2 }) {
        QPalette gridPalette = grid->palette();
        gridPalette.setColor(QPalette::Base, Qt::white);
        gridPalette.setColor(QPalette::Text, Qt::black);
        grid->setPalette(gridPalette);
        grid->setFont(font);
        grid->horizontalHeader()->setFont(font);
        // The larger of the two wins: with a text height of 15 and a font size of 10 the header is
        // max(19, 40) = 40 pixels high.
        grid->horizontalHeader()->setFixedHeight(std::max(QFontMetrics(font).height() + 4, 4 * options->ActPlanFont().Size));
        grid->verticalHeader()->setDefaultSectionSize(std::max(1, rowHeight));
    }
}

// Measured on list 1 and used for both. A height of 600 with a header of 40 and a frame of 1
// leaves 558, which at 22 per row gives 25 full rows; the cut-off row is not counted. The minimum
// of 1 keeps the page size above zero, so that paging moves on even when the form has no height
// yet.
int32_t TOndoRaumplanViewForm::RowsPerPage() const
{
    const int rowHeight = std::max(1, FPlanGrid1->verticalHeader()->defaultSectionSize());
    const int space = FPlanGrid1->height() - FPlanGrid1->horizontalHeader()->height() - 2 * FPlanGrid1->frameWidth();
    return std::max(1, space / rowHeight);
}

void TOndoRaumplanViewForm::RefreshContent()
{
    OndoShowStartTab();
    UpdateContent(nullptr);
}

void TOndoRaumplanViewForm::UpdateContent(QObject*)
{
    const TScreenUpdateLock lock(this);
    const TTesmarOptions* options = GetOptions();
    // Stopped first and started again below only if the options still ask for paging, so a changed
    // interval takes effect with the next rebuild.
    FTimer->stop();
    StoreListLayout();
    RestoreListLayout();
    UpdateListStyles();
    // isHidden on the next line reports this setting even while the form itself is not shown,
    // which isVisible would not.
    FPlanGrid2->setVisible(options->LayoutListeSpalten() == 2);
    FPlanGrid1->setMaximumWidth(FPlanGrid2->isHidden() ? QWIDGETSIZE_MAX : std::max(10, width() / 2 - 20));
    FDataSource1->Liste()->Clear();
    FDataSource2->Liste()->Clear();
    const QString link = TOndoMainViewForm::Host().SelectedLink ? TOndoMainViewForm::Host().SelectedLink() : QString();
    const TZETPlan* plan = GetPlan();
    if (plan && link == QStringLiteral("Klassen jetzt"))
        FillLists(plan->Klassen());
    else if (plan && link == QStringLiteral("Lehrer jetzt"))
        FillLists(plan->Lehrer());
    else if (plan && link == QStringLiteral("Räume jetzt"))
        FillLists(plan->Raeume());
    else
        FCombinedCount = 0;
    FDataSource1->DataChanged();
    FDataSource2->DataChanged();
    // Two minutes give 120000 / 500 = 240 ms per step. The product is taken in 64 bits so that
    // large minute counts do not overflow, and the step is at least 1 ms.
    const int32_t minutes = options->JetztSeitenIntervall();
    if (options->JetztWeiterschalten() && minutes != 0) {
        // The bar fills in ProgressMax steps over the whole interval, so a
        // page stays up for the interval's minutes.
        FTimer->setInterval(std::max(1, int(int64_t(minutes) * 60000 / ProgressMax)));
        FTimer->start();
        FProgressBar->setValue(0);
    }
    FProgressbarPanel->setVisible(FTimer->isActive());
}

// FSelPageIndex is the page to show next, not the one on screen. With 10 rows, two lists and 45
// entries the starts are 0, 20 and 40; the next, 60, lies past the end and wraps to 0, leaving the
// index at 1. An empty result takes the same way.
void TOndoRaumplanViewForm::FillLists(const TMarletDataList* AObjekte)
{
    const int32_t rows = RowsPerPage();
    TZETPlanEintragListe combined;
    SammleJetztEintraege(AObjekte, platform::Clock::Now(), &combined);
    FCombinedCount = combined.Count();
    const int32_t lists = GetOptions()->LayoutListeSpalten() == 2 ? 2 : 1;
    int32_t start = FSelPageIndex * rows * lists;
    if (start < combined.Count()) {
        ++FSelPageIndex;
    } else {
        start = 0;
        FSelPageIndex = 1;
    }
    // The first rows go to list 1 and all the rest to list 2, including what does not fit; without
    // scroll bars that stays out of sight until its page comes. Copies are needed because combined
    // ends with this method.
    for (int32_t i = start; i < combined.Count(); ++i)
        fOndoRaumplanView_::OrKopie(combined.GetItem(i), i - start < rows ? FDataSource1->Liste() : FDataSource2->Liste());
}

void TOndoRaumplanViewForm::Timer()
{
    FProgressbarPanel->show();
    // The tick after the one that fills the bar turns the page; UpdateContent restarts the timer
    // by itself.
    if (FProgressBar->value() < ProgressMax) {
        FProgressBar->setValue(FProgressBar->value() + 1);
        return;
    }
    UpdateContent(nullptr);
    FProgressBar->setValue(0);
}

void TOndoRaumplanViewForm::resizeEvent(QResizeEvent* AEvent)
{
    TTesmarViewForm::resizeEvent(AEvent);
    // Two lists share the width; one list takes all of it.
    const int half = std::max(10, width() / 2 - 20);
    // The limit must be lifted when list 2 is hidden, or list 1 would stay at half the width.
    if (FPlanGrid2->isHidden())
        FPlanGrid1->setMaximumWidth(QWIDGETSIZE_MAX);
    else
        FPlanGrid1->setMaximumWidth(half);
}
