/*
 * Shows the plan changes of a span of days as a grid, with an optional list of absent teachers or
 * classes beside it and a footer of messages. UpdateContent drives a rebuild: SammleAenderungen
 * fills FAenderungenListe, the data source reads that same list for the grid, and the absent list
 * is drawn from it as well. Merged cells, column widths and row heights follow in that order, then
 * the header and the footer. FRestoring and FFitting mark changes made by the code itself, so that
 * only the user's own changes to the grid store the layout at once.
 */
#include "views/fVertretungsplanForm.h"

#include "controls/MarletCommands.h"
#include "controls/MarletGraphicUtils.h"
#include "controls/MarletPanels.h"
#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/PlatformGraphics.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Basis.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPublishUtils.h"
#include "views/fOndoMainView.h"
#include "views/uAenderungenDataSource.h"
#include "views/uFilter.h"
#include "views/uGridLayout.h"
#include "views/uOptions.h"

#include <QCheckBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLinearGradient>
#include <QListWidget>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QSplitter>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTextOption>
#include <QVBoxLayout>

#include <cmath>
#include <vector>

namespace fVertretungsplanForm_ {

MARLET_RESOURCESTRING(SVpKeineDaten, "<Keine Daten anzuzeigen>");
MARLET_RESOURCESTRING(SVpHeute, "Heute");
MARLET_RESOURCESTRING(SVpMorgen, "Morgen");
MARLET_RESOURCESTRING(SVpAbwesend, "abwesend");
MARLET_RESOURCESTRING(SVpOptionen, "Optionen");
MARLET_RESOURCESTRING(SVpSpalten, "Spalten aus-/einblenden");
MARLET_RESOURCESTRING(SVpSpaltenTitel, "Spalten ein-/ausblenden");

constexpr TColor VpHeaderFarbe = 0xA4655B;
// Wrapped at blanks; a word wider than its column even at the smallest font
// (six grids on a small screen) breaks rather than being cut off.
constexpr int VpTextFlags = int(Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap);

// Paints a background the way the options ask: plain, or a vertical
// gradient to the colour darkened by 50.
void VpFillBackground(QPainter* APainter, const QRect& ARect, TColor AColor, bool AGradient)
{
    if (!AGradient) {
        APainter->fillRect(ARect, ColorToQColor(AColor));
        return;
    }
    uint32_t ramp[256];
    // The ramp has 256 colours, but the gradient takes only every 51st of them as a stop: entries
    // 0, 51, 102, 153, 204 and 255 land at 0, 0.2, 0.4, 0.6, 0.8 and 1.
    MakeGradientRamp(AColor, DarkenColor(AColor, 50), -40, 0, ramp);
    QLinearGradient gradient(ARect.topLeft(), ARect.bottomLeft());
    for (int i = 0; i < 256; i += 51)
        gradient.setColorAt(i / 255.0, QColor::fromRgba(ramp[i]));
    gradient.setColorAt(1.0, QColor::fromRgba(ramp[255]));
    APainter->fillRect(ARect, QBrush(gradient));
}

// Draws with an inset of 2 pixels at the sides and 1 above and below. VpFittingFont and the
// delegates' size hints reckon with this inset, so a change here has to be made there too.
void VpDrawText(QPainter* APainter, const QRect& ARect, TColor ABack, const QString& AText, const QFont& AFont)
{
    APainter->setFont(AFont);
    APainter->setPen(ColorToQColor(GetContrastTextColor(ABack, clBlack)));
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    APainter->drawText(QRectF(ARect.adjusted(2, 1, -2, -1)), AText, option);
}

// Every cell of the grid is painted here: the colour of its kind of change
// and a text that stays readable on it.
class TVpCellDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        const TTesmarOptions* options = GetOptions();
        // The model hands the entry over as a void pointer. AenderungenZellfarbe copes with null
        // and then gives the standard colour.
        const auto* entry = static_cast<const TZETPlaneintrag*>(AIndex.data(TAenderungenDS::EintragRole).value<void*>());
        const TColor back = AenderungenZellfarbe(entry, AIndex.column(), options->StandInColors());
        APainter->save();
        VpFillBackground(APainter, AOption.rect, back, options->StandInGradient());
        // The grid's own lines are switched off in the constructor, so this line is what separates
        // the rows.
        APainter->setPen(QColor(0xC0, 0xC0, 0xC0));
        APainter->drawLine(AOption.rect.bottomLeft(), AOption.rect.bottomRight());
        // The font comes from the grid, which is the delegate's parent, and not from the options:
        // FitColumns may have made the grid's font smaller. The cast relies on the delegate being
        // created with a widget as its parent.
        VpDrawText(APainter, AOption.rect, back, AIndex.data().toString(), static_cast<QWidget*>(parent())->font());
        APainter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        const QFontMetrics metrics(static_cast<QWidget*>(parent())->font());
        // The 4 pixels are the side insets of VpDrawText: a column 60 wide is measured with 56.
        // The box is 100000 high so that the wrapped text is measured in full, and the result gets
        // the 4 pixels back.
        const int width = std::max(20, AOption.rect.width() - 4);
        const QRect bounds = metrics.boundingRect(QRect(0, 0, width, 100000), VpTextFlags, AIndex.data().toString());
        return QSize(bounds.width() + 4, std::max(bounds.height(), metrics.height()) + 4);
    }
};

// The absent list: scheduler colour 39.
class TVpMissingDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    void paint(QPainter* APainter, const QStyleOptionViewItem& AOption, const QModelIndex& AIndex) const override
    {
        const TColor back = GridSchedulerColor(39);
        APainter->save();
        VpFillBackground(APainter, AOption.rect, back, GetOptions()->StandInGradient());
        // The absent list keeps the font of the options even when the grid's font has been shrunk;
        // sizeHint below measures with the same one.
        VpDrawText(APainter, AOption.rect, back, AIndex.data().toString(), GridFont(GetOptions()->StandInFont()));
        APainter->restore();
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        return QSize(20, QFontMetrics(GridFont(GetOptions()->StandInFont())).height() + 4);
    }
};

// The font, made smaller where needed (not below the grid's smallest), in
// which the text wraps into the box: the footer's height is an option of
// its own, and a large substitution font cut its lines off.
QFont VpFittingFont(QFont AFont, const QString& AText, const QRect& ABox)
{
    // The same inset as in VpDrawText, so the text is measured in the box it is later drawn in.
    const QRect inner = ABox.adjusted(2, 1, -2, -1);
    while (AFont.pointSizeF() > TVertretungsplanForm::MinFontPoints) {
        const QRect needed = QFontMetrics(AFont).boundingRect(QRect(0, 0, std::max(1, inner.width()), 100000),
                                                                VpTextFlags, AText);
        if (needed.height() <= inner.height())
            break;
        // One point less per round, but never below the minimum. Once the minimum is reached the
        // loop ends, even if the text is still too high for the box.
        AFont.setPointSizeF(std::max(TVertretungsplanForm::MinFontPoints, AFont.pointSizeF() - 1));
    }
    return AFont;
}

// The footer: the day's messages, then its absences.
class TVpMessagePaintBox : public QWidget
{
public:
    // The text is borrowed, not copied: each paint reads the string AText points to at that
    // moment, so the string has to outlive any painting.
    TVpMessagePaintBox(const QString* AText, QWidget* AParent) : QWidget(AParent), FText(AText) {}

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        const TColor back = GridSchedulerColor(1);
        painter.fillRect(rect(), ColorToQColor(back));
        painter.setPen(ColorToQColor(DarkenColor(back, 50)));
        painter.drawRect(rect().adjusted(0, 0, -1, -1));
        const QRect box = rect().adjusted(2, 2, -2, -2);
        VpDrawText(&painter, box, back, *FText, VpFittingFont(GridFont(GetOptions()->StandInFont()), *FText, box));
    }

private:
    const QString* FText;
};

bool VpIstHeute(TZETDateTime ADatum, TZETDateTime AHeute)
{
    // The whole part of a date value is the day and the fraction is the time, so 45000.25 and
    // 45000.75 are the same day.
    return std::floor(ADatum) == std::floor(AHeute);
}

// Whether the object is among the listed ones.
bool VpEnthaelt(const TMarletDataList* AListe, const TZETDataObject* AObjekt)
{
    // A missing list counts as one that contains nothing.
    return AListe && AListe->IndexOf(AObjekt) >= 0;
}

} // namespace fVertretungsplanForm_

const QString TVertretungsplanForm::LayoutKey = QStringLiteral("Software\\Korbel Systems\\Tesmar 6\\Ondo\\StandIns21");

// Picks the background of a cell by the kind of change and the column. Columns up to Zeit and
// entries without a change keep the standard colour. The Art column is coloured whatever
// AStandInColors says, and the order of its tests matters: a new change wins over a room change,
// which wins over a supervision. The columns after it are coloured only when AStandInColors is
// set, and there only for messages and supervisions.
TColor AenderungenZellfarbe(const TZETPlaneintrag* AEintrag, int32_t AColumn, bool AStandInColors)
{
    const TColor standard = GridSchedulerColor(1);
    const TZETAenderung* change = AEintrag ? AEintrag->Aenderung() : nullptr;
    if (!change || AColumn <= int32_t(TAenderungenSpalte::Zeit))
        return standard;
    const bool aufsicht = dynamic_cast<const TZETAufsichtsVertretung*>(change) != nullptr;
    if (AColumn == int32_t(TAenderungenSpalte::Art)) {
        if (IstNeueAenderung(change))
            return GridSchedulerColor(3);
        if (dynamic_cast<const TZETRaumaenderung*>(change))
            return GridSchedulerColor(46);
        if (aufsicht)
            return GridSchedulerColor(9);
        return standard;
    }
    if (!AStandInColors)
        return standard;
    if (dynamic_cast<const TZETMitteilung*>(change))
        return GridSchedulerColor(6);
    if (aufsicht)
        return GridSchedulerColor(9);
    return standard;
}

void SammleAenderungen(const TZETPlan* APlan, TZETPlanEintragListe* AListe, TZETDateTime AVon, TZETDateTime ABis,
                       TZETSortStandInList ASort, const TZETDataObject* AGebaeude, const TMarletDataList* ATeams)
{
    // Emptied before the plan is looked at, so a missing plan or a failed search leaves an empty
    // list and not the previous one.
    AListe->Clear();
    if (!APlan || !GetVertretungen(APlan, APlan->Klassen(), AListe, AGebaeude, ATeams, true, false, true, AVon, ABis))
        return;
    EntferneFehlendeKlassen(AListe);
    SplitPlaneintraege(APlan->Einstellungen(), AListe);
    // Sorting comes last, after the two calls that work over the list, so they cannot disturb the
    // order shown. A sort option without a case of its own falls back to date and time.
    switch (ASort) {
    case TZETSortStandInList::soDayClassTime:
        AListe->SortTagKlasseZeit();
        break;
    case TZETSortStandInList::soDayTeacherTime:
        AListe->SortTagLehrerZeit();
        break;
    default:
        AListe->SortDateTime();
        break;
    }
}

TVertretungsplanForm::TVertretungsplanForm(QWidget* AOwner)
    : TAbstractForm(AOwner)
    , FAenderungenListe(std::make_unique<TZETPlanEintragListe>())
{
    using namespace fVertretungsplanForm_;
    setObjectName(QStringLiteral("VertretungsplanForm"));
    // The span starts as today alone. FFinish is the day after the last one shown, which is why
    // the header prints FFinish - 1.
    FStart = std::floor(platform::Clock::Today());
    FFinish = FStart + 1;

    QVBoxLayout* root = CreateScreenLayout(this);
    FHeaderPanel = CreateScreenHeader(this, root, 32, QStringLiteral("Arial"), 17);
    FHeaderPanel->Gradient().SetColorBegin(VpHeaderFarbe);
    FHeaderPanel->Gradient().SetColorEnd(clBlack);
    FHeaderPanel->Gradient().SetStyle(TMarletGradientStyle::gsLinearV);
    FHeaderPanel->Gradient().SetEnabled(true);

    FHorizSplitter = new QSplitter(Qt::Vertical, this);
    FHorizSplitter->setObjectName(QStringLiteral("HorizSplitter"));
    FHorizSplitter->setChildrenCollapsible(false);
    root->addWidget(FHorizSplitter, 1);
    FClientPanel = new TMarletPanel(FHorizSplitter);
    FClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    // This caption is what the user sees when UpdateGrid hides the splitter that otherwise fills
    // the panel.
    FClientPanel->SetCaption(platform::ResStr(SVpKeineDaten));
    auto* client = new QHBoxLayout(FClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    FVertSplitter = new QSplitter(Qt::Horizontal, FClientPanel);
    FVertSplitter->setObjectName(QStringLiteral("VertSplitter"));
    client->addWidget(FVertSplitter);
    // The absent list is created before the grid and so stands at the left as the splitter's index
    // 0; the stretch factor and the sizes set later count on this order.
    FMissingGrid = new QListWidget(FVertSplitter);
    FMissingGrid->setObjectName(QStringLiteral("MissingGrid"));
    FMissingGrid->setItemDelegate(new TVpMissingDelegate(FMissingGrid));
    FMissingGrid->setSelectionMode(QAbstractItemView::NoSelection);
    FMissingGrid->setFocusPolicy(Qt::NoFocus);
    FMissingGrid->hide();
    FGrid = new QTableView(FVertSplitter);
    FGrid->setObjectName(QStringLiteral("AenderungenGrid"));
    FDataSource = new TAenderungenDS(this);
    // The model works on the form's own list, so the two have to be parted before the list is
    // destroyed; Clear does this.
    FDataSource->SetAenderungen(FAenderungenListe.get());
    FGrid->setModel(FDataSource);
    FGrid->setItemDelegate(new TVpCellDelegate(FGrid));
    FGrid->setEditTriggers(QAbstractItemView::NoEditTriggers);
    FGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FGrid->setSelectionMode(QAbstractItemView::NoSelection);
    FGrid->setSortingEnabled(false);
    FGrid->setWordWrap(true);
    FGrid->setShowGrid(false);
    FGrid->setFocusPolicy(Qt::NoFocus);
    FGrid->setVerticalScrollMode(QAbstractItemView::ScrollPerItem);
    // The columns take the widths they are fitted to: the header's own
    // minimum grows with its font and made the columns wider than the grid,
    // cutting off the last one.
    FGrid->horizontalHeader()->setMinimumSectionSize(8);
    FGrid->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    FGrid->verticalHeader()->hide();
    FGrid->horizontalHeader()->setSectionsMovable(true);
    FGrid->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // These are only the default columns. RestoreLayout runs at the end of the constructor and can
    // replace them with the stored choice.
    for (int32_t i = 0; i < AenderungenSpaltenAnzahl; ++i)
        FGrid->setColumnHidden(i, AenderungenSpalteVersteckt(i));
    FGrid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(FGrid, &QWidget::customContextMenuRequested, this, [this](const QPoint& APos) {
        QMenu menu(this);
        menu.addAction(platform::ResStr(SVpOptionen), this, [] {
            // The menu entry only passes on to the shell's command. Without a registry, or with
            // the command missing or disabled, choosing it does nothing.
            if (TCommandRegistry* commands = MainCommands())
                if (QAction* action = commands->Find(QStringLiteral("OptionenCommand")); action && action->isEnabled())
                    action->trigger();
        });
        menu.addAction(platform::ResStr(SVpSpalten), this, [this] { SpaltenEinAusblenden(); });
        // In a scroll area the position of the request is relative to the viewport, so the
        // viewport has to map it to the screen.
        menu.exec(FGrid->viewport()->mapToGlobal(APos));
    });
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionMoved, this, [this] {
        if (!FRestoring) {
            StoreLayout();
            UpdateMerges();
        }
    });
    connect(FGrid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        // FitColumnsWith resizes the sections whenever the window changes size. Without FFitting
        // each of those steps would write the layout as if the user had dragged a column.
        if (!FRestoring && !FFitting)
            StoreLayout();
    });
    connect(FVertSplitter, &QSplitter::splitterMoved, this, [this] {
        if (!FRestoring)
            StoreLayout();
    });
    // Index 1 is the grid: it takes the spare width while the absent list keeps its own.
    FVertSplitter->setStretchFactor(1, 1);

    FFooterPanel = new QWidget(FHorizSplitter);
    FFooterPanel->setObjectName(QStringLiteral("FooterPanel"));
    auto* footer = new QVBoxLayout(FFooterPanel);
    footer->setContentsMargins(0, 0, 0, 0);
    FMessagePaintBox = new fVertretungsplanForm_::TVpMessagePaintBox(&FMessageText, FFooterPanel);
    FMessagePaintBox->setObjectName(QStringLiteral("MessagePaintBox"));
    footer->addWidget(FMessagePaintBox);
    FFooterPanel->hide();
    // Index 0 is the client panel, so added height goes to the grid and not to the footer.
    FHorizSplitter->setStretchFactor(0, 1);

    // A public display shows no scroll bar. The hidden bar still holds the position, so TopRow and
    // NextPage work as before. Mode is tested first because the host may not have set it.
    if (TOndoMainViewForm::Host().Mode && TOndoMainViewForm::Host().Mode() == TZETScreenMode::smPublicDisplay)
        FGrid->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RestoreLayout();
    UpdateStyles();
}

TVertretungsplanForm::~TVertretungsplanForm()
{
    // The model is a child object and is deleted only by the base destructor, after the list
    // member is gone. Detaching it here keeps it from pointing at a destroyed list.
    Clear();
}

void TVertretungsplanForm::SetSpan(TZETDateTime AStart, TZETDateTime AFinish)
{
    // Only stores the span; nothing is redrawn until the next UpdateContent. AFinish is the day
    // after the last one: 45000 and 45003 give the header and the messages the days 45000 to
    // 45002.
    FStart = AStart;
    FFinish = AFinish;
}

void TVertretungsplanForm::StoreLayout()
{
    StoreGridLayout(FGrid->horizontalHeader(), LayoutKey, QStringLiteral("VertretungsplanForm"),
                    QStringLiteral("AenderungenGridView"));
}

void TVertretungsplanForm::RestoreLayout()
{
    // Restoring may move and resize sections, and the header reports that through the same signals
    // as a user's change. The flag keeps the handlers from storing a layout that is only half
    // restored.
    FRestoring = true;
    RestoreGridLayout(FGrid->horizontalHeader(), LayoutKey, QStringLiteral("VertretungsplanForm"),
                      QStringLiteral("AenderungenGridView"));
    FRestoring = false;
}

void TVertretungsplanForm::UpdateStyles()
{
    const TTesmarOptions* options = GetOptions();
    const TColor back = DarkenColor(AccentColor, 20);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(back));
    palette.setColor(QPalette::Base, ColorToQColor(back));
    setPalette(palette);
    setAutoFillBackground(true);
    FClientPanel->SetColor(back);
    FGrid->setPalette(palette);
    FGrid->setStyleSheet(QStringLiteral("QTableView { background-color: %1; border: none; }")
                             .arg(ColorToQColor(back).name()));
    // This puts the grid back to the full font of the options. BuildAenderungen calls it before
    // the columns are fitted, so every rebuild starts at that size and shrinks again only if it
    // has to.
    const QFont font = GridFont(options->StandInFont());
    FGrid->horizontalHeader()->setFont(font);
    FGrid->setFont(font);
    FMissingGrid->setFont(font);
}

void TVertretungsplanForm::UpdateContent()
{
    BuildAenderungen();
    UpdateHeader();
    UpdateMessages();
}

void TVertretungsplanForm::Clear()
{
    // The model lets go of the list before the list is emptied, so the grid cannot ask for entries
    // that are gone. BuildAenderungen attaches it again.
    if (FDataSource)
        FDataSource->SetAenderungen(nullptr);
    FAenderungenListe->Clear();
}

void TVertretungsplanForm::BuildAenderungen()
{
    UpdateStyles();
    // An earlier Clear may have detached the model, so the list is set on every build.
    FDataSource->SetAenderungen(FAenderungenListe.get());
    FDataSource->SetNamensmuster(GetOptions()->NamePatternCell());
    FDataSource->DataChanged();
    FAenderungenListe->Clear();
    TZETFilter* filter = ViewFilter();
    TZETTeamsliste* teams = filter ? filter->Teams() : nullptr;
    // A team list without entries is passed as null, just as when there is no filter at all.
    SammleAenderungen(GetPlan(), FAenderungenListe.get(), FStart, FFinish, GetOptions()->SortStandInList(),
                      filter ? filter->Gebaeude() : nullptr, teams && teams->Count() > 0 ? teams : nullptr);
    // Needs the list just collected and has to run before UpdateGrid, which looks at whether the
    // absent list is hidden.
    UpdateAbsentList();
    UpdateGrid();
}

// Lists the teachers or classes that occur in the collected changes. The outer loop goes through
// the plan's objects and not through the changes, so the names come in the plan's order and a
// teacher with three changes appears once. With the option off, no plan or no match the list is
// hidden.
void TVertretungsplanForm::UpdateAbsentList()
{
    FMissingGrid->clear();
    const TTesmarOptions* options = GetOptions();
    const TZETPlan* plan = GetPlan();
    if (options->AbsentList() == TZETAbsentList::abNoAbsentList || !plan) {
        FMissingGrid->hide();
        return;
    }
    const bool lehrer = options->AbsentList() == TZETAbsentList::abAbsentTeachers;
    const TMarletDataList* objects = lehrer ? static_cast<const TMarletDataList*>(plan->Lehrer())
                                            : static_cast<const TMarletDataList*>(plan->Klassen());
    for (int32_t i = 0; i < objects->Count(); ++i) {
        const auto* object = static_cast<const TZETStammobjekt*>(objects->GetItem(i));
        bool found = false;
        // The search stops at the first change that names the object.
        for (int32_t r = 0; r < FAenderungenListe->Count() && !found; ++r) {
            const TZETPlaneintrag* e = FAenderungenListe->GetItem(r);
            found = lehrer ? fVertretungsplanForm_::VpEnthaelt(e->Lehrer(), object)
                           : fVertretungsplanForm_::VpEnthaelt(e->Klassen(), object);
        }
        if (found)
            FMissingGrid->addItem(object->Kuerzel());
    }
    if (FMissingGrid->count() > 0) {
        FMissingGrid->show();
        // Both sizes are at least 10. Together they usually ask for more than there is, and the
        // splitter scales them to its real width.
        FVertSplitter->setSizes({ std::max(10, int(options->AbsentListWidth())), std::max(10, width()) });
    } else {
        FMissingGrid->hide();
    }
}

void TVertretungsplanForm::UpdateMerges()
{
    // Old spans would otherwise stay and cover rows whose texts have changed.
    FGrid->clearSpans();
    const int32_t rows = FDataSource->rowCount();
    for (int32_t column = 0; column < AenderungenSpaltenAnzahl; ++column) {
        if (!AenderungenSpalteVerbunden(column))
            continue;
        int32_t first = 0;
        // Runs one step past the last row so that the final run of equal texts is closed as well.
        // With the texts A, A, B, row 2 differs from row 0 and a span of 2 rows is set at row 0;
        // at row 3, the end, the run of B is 1 long and gets no span.
        for (int32_t row = 1; row <= rows; ++row) {
            const bool same = row < rows
                              && FDataSource->index(row, column).data().toString()
                                     == FDataSource->index(first, column).data().toString();
            if (same)
                continue;
            if (row - first > 1)
                FGrid->setSpan(first, column, row - first, 1);
            first = row;
        }
    }
}

void TVertretungsplanForm::FitColumns()
{
    // Each column gets at least its longest word, so that wrapping never has
    // to cut one; the rest of the width goes to the columns by the width of
    // their longest text.
    // At the substitution font unless the columns' longest words do not fit
    // side by side: then the grid's font shrinks until they do.
    QFont font = GridFont(GetOptions()->StandInFont());
    // The font is passed by reference and comes back at the size that was used for measuring. Grid
    // and header must take exactly that size, since the cell delegate draws and measures with the
    // grid's font.
    FitColumnsWith(font);
    FGrid->setFont(font);
    FGrid->horizontalHeader()->setFont(font);
}

// Measures each visible column twice, by its longest word and by its longest unwrapped text, and
// shares the viewport's width among them. If even the longest words do not fit side by side, it
// shrinks AFont and calls itself again. The result tells whether the words fit in the end; without
// visible columns it is true and no width is set.
bool TVertretungsplanForm::FitColumnsWith(QFont& AFont)
{
    const QFontMetrics cells(AFont);
    const QFontMetrics header(AFont);
    const int32_t rows = FDataSource->rowCount();
    std::vector<int32_t> columns;
    std::vector<int> least;
    std::vector<int> wanted;
    auto longestWord = [](const QFontMetrics& AMetrics, const QString& AText) {
        int width = 0;
        for (const QString& word : AText.split(QLatin1Char(' '), Qt::SkipEmptyParts))
            width = std::max(width, AMetrics.horizontalAdvance(word));
        return width;
    };
    for (int32_t column = 0; column < AenderungenSpaltenAnzahl; ++column) {
        if (FGrid->isColumnHidden(column))
            continue;
        const QString title = AenderungenSpaltenTitel(column);
        // Titles get 12 pixels of room and cell texts 6, of which the insets of VpDrawText use 4.
        int lo = longestWord(header, title) + 12;
        int hi = header.horizontalAdvance(title) + 12;
        for (int32_t row = 0; row < rows; ++row) {
            const QString text = FDataSource->index(row, column).data().toString();
            lo = std::max(lo, longestWord(cells, text) + 6);
            hi = std::max(hi, cells.horizontalAdvance(text) + 6);
        }
        columns.push_back(column);
        least.push_back(lo);
        wanted.push_back(hi);
    }
    if (columns.empty())
        return true;
    const int available = std::max(1, FGrid->viewport()->width());
    int sumLeast = 0;
    int sumWanted = 0;
    for (size_t i = 0; i < columns.size(); ++i) {
        sumLeast += least[i];
        sumWanted += wanted[i];
    }
    std::vector<int> widths(columns.size());
    int used = 0;
    // Each column starts with its least width and gets a part of the rest by its wanted width.
    // With 400 pixels, least widths 60 and 40 and wanted widths 200 and 100, the rest is 300 and
    // the columns become 60 + 200 = 260 and 40 + 100 = 140. If the least widths already fill the
    // space they are scaled down instead. The products are formed in 64 bits so that they cannot
    // overflow.
    for (size_t i = 0; i < columns.size(); ++i) {
        if (sumLeast >= available)
            widths[i] = std::max(1, int(int64_t(least[i]) * available / sumLeast));
        else
            widths[i] = least[i] + int(int64_t(wanted[i]) * (available - sumLeast) / std::max(1, sumWanted));
        used += widths[i];
    }
    if (sumLeast > available && AFont.pointSizeF() > MinFontPoints) {
        // The font shrinks by the missing share and a little more, as text widths do not follow
        // the point size exactly: 10 points with 500 pixels needed and 400 available give 10 * 400
        // / 500 * 0.97 = 7.76, unless the minimum is larger. Each call starts with a smaller font
        // and none goes below the minimum, so the recursion ends. The widths worked out so far are
        // dropped.
        AFont.setPointSizeF(std::max(MinFontPoints, AFont.pointSizeF() * available / sumLeast * 0.97));
        return FitColumnsWith(AFont);
    }
    // Whole-number division leaves a few pixels over; the last visible column by index takes them
    // so that the columns fill the grid. After the user has moved columns this need not be the
    // rightmost one.
    widths.back() += std::max(0, available - used);
    FFitting = true;
    for (size_t i = 0; i < columns.size(); ++i)
        FGrid->setColumnWidth(columns[i], widths[i]);
    FFitting = false;
    return sumLeast <= available;
}

void TVertretungsplanForm::FitRows()
{
    // Columns come first: the height of a row depends on how its texts wrap in the final widths.
    FitColumns();
    if (FDataSource->rowCount() > 0)
        FGrid->resizeRowsToContents();
}

void TVertretungsplanForm::UpdateGrid()
{
    // The stored order and visibility of the columns have to be back before anything is measured,
    // because FitRows skips hidden columns.
    RestoreLayout();
    FDataSource->DataChanged();
    UpdateMerges();
    const bool rows = FDataSource->rowCount() > 0;
    FGrid->setVisible(rows);
    // The splitter is hidden only when both grid and absent list are empty, which uncovers the
    // panel's caption. The test is isHidden because isVisible is also false while a parent is
    // hidden, as the splitter may be from the last build.
    FVertSplitter->setVisible(rows || !FMissingGrid->isHidden());
    FitRows();
    // New content starts at the top, so NextPage begins its round from the first row.
    FGrid->verticalScrollBar()->setValue(0);
    UpdateDayCommands();
}

void TVertretungsplanForm::UpdateDayCommands()
{
    // The day commands stay with the shell: this screen has no day to step,
    // and a command that looks enabled must act.
}

void TVertretungsplanForm::UpdateHeader()
{
    using namespace fVertretungsplanForm_;
    const QString pattern = QStringLiteral("ddd d. mmm");
    const double today = std::floor(platform::Clock::Today());
    QString text;
    // A single day gets the word for today or tomorrow before its date, and other days just the
    // date. With more days the header names the first and the last one, and FFinish - 1 is the
    // last because FFinish itself is no longer shown.
    if (GetOptions()->VertretungsplanTage() == 1) {
        text = platform::FormatDateTime(pattern, FStart);
        if (VpIstHeute(FStart, today))
            text = platform::ResStr(SVpHeute) + QLatin1Char(' ') + text;
        else if (VpIstHeute(FStart, today + 1))
            text = platform::ResStr(SVpMorgen) + QLatin1Char(' ') + text;
    } else {
        text = platform::FormatDateTime(pattern, FStart) + QStringLiteral(" - ")
               + platform::FormatDateTime(pattern, FFinish - 1);
    }
    FHeaderPanel->SetCaption(text);
}

void TVertretungsplanForm::UpdateMessages()
{
    using namespace fVertretungsplanForm_;
    const TTesmarOptions* options = GetOptions();
    FMessageText.clear();
    if (!options->AbsenceInfos()) {
        // The accessible name is emptied along with the text, or a screen reader would go on
        // reading the old messages.
        FMessagePaintBox->setAccessibleName(QString());
        FFooterPanel->hide();
        return;
    }
    QStringList heads;
    QStringList messages;
    const QString label = platform::ResStr(SVpAbwesend);
    // Each day is asked for on its own, from its start to the start of the next, and days that
    // give no text leave no empty line.
    for (double day = FStart; day < FFinish; day += 1) {
        const double from = std::floor(day);
        QString head;
        QString message;
        GetTagesMitteilungen(GetPlan(), nullptr, true, from, from + 1, true, false, label, label, head, message,
                             options->NamePatternCell());
        if (!head.isEmpty())
            heads << head;
        if (!message.isEmpty())
            messages << message;
    }
    const QString crlf = QStringLiteral("\r\n");
    const QString absences = heads.join(crlf);
    // Messages of all days come first, then the absences of all days: two days with M1, H1 and M2,
    // H2 give M1, M2, H1, H2, one below the other. The separator is added only when both parts
    // have text.
    FMessageText = messages.join(crlf);
    if (!absences.isEmpty())
        FMessageText = FMessageText.isEmpty() ? absences : FMessageText + crlf + absences;
    // The footer's text is painted by hand: its accessible name carries it,
    // so that a screen reader reads the day's absences and messages too.
    FMessagePaintBox->setAccessibleName(FMessageText);
    if (FMessageText.isEmpty()) {
        FFooterPanel->hide();
        return;
    }
    const int height = std::max(10, int(options->StandInMessageHeight()));
    // Equal minimum and maximum pin the footer to the height from the options, so the splitter
    // cannot change it. VpFittingFont makes the text fit this height.
    FFooterPanel->setMinimumHeight(height);
    FFooterPanel->setMaximumHeight(height);
    FFooterPanel->show();
}

int32_t TVertretungsplanForm::TopRow() const
{
    // The grid scrolls by item, so the bar's value is a row number. Scrolling by pixel would break
    // this and the paging built on it.
    return FGrid->verticalScrollBar()->value();
}

int32_t TVertretungsplanForm::VisibleRowCount() const
{
    const int32_t rows = FDataSource->rowCount();
    const int viewport = FGrid->viewport()->height();
    int used = 0;
    int32_t count = 0;
    // Counts only rows that fit completely, starting at the top one: with a viewport of 100 and
    // rows of 40 the sums are 40, 80 and 120, which gives 2.
    for (int32_t row = TopRow(); row < rows; ++row) {
        used += FGrid->rowHeight(row);
        if (used > viewport)
            break;
        ++count;
    }
    // At least 1, so that a row higher than the viewport cannot stop NextPage from moving on.
    return std::max<int32_t>(1, count);
}

void TVertretungsplanForm::NextPage()
{
    const int32_t rows = FDataSource->rowCount();
    const int32_t top = TopRow();
    const int32_t visible = VisibleRowCount();
    QScrollBar* bar = FGrid->verticalScrollBar();
    // Once the last row is in view the next step goes back to the top. The bar limits its value to
    // its maximum, so with ten equal rows of which four fit the tops are 0, 4, 6 and then 0 again.
    // With the paging option off the grid moves one row at a time.
    if (top + visible >= rows) {
        bar->setValue(0);
        return;
    }
    bar->setValue(top + (GetOptions()->NextPage() ? visible : 1));
}

void TVertretungsplanForm::SpaltenEinAusblenden()
{
    using namespace fVertretungsplanForm_;
    FGrid->show();
    QDialog dialog(this);
    dialog.setWindowTitle(platform::ResStr(SVpSpaltenTitel));
    auto* layout = new QVBoxLayout(&dialog);
    // The boxes belong to the dialog and the vector only refers to them. Position i is the box of
    // column i, which the loop after the dialog relies on.
    std::vector<QCheckBox*> boxes;
    for (int32_t i = 0; i < AenderungenSpaltenAnzahl; ++i) {
        auto* box = new QCheckBox(AenderungenSpaltenTitel(i), &dialog);
        box->setChecked(!FGrid->isColumnHidden(i));
        layout->addWidget(box);
        boxes.push_back(box);
    }
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, &dialog);
    connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);
    // Until here no column has been hidden or shown, so cancelling keeps the choice as it was.
    if (dialog.exec() != QDialog::Accepted)
        return;
    for (int32_t i = 0; i < AenderungenSpaltenAnzahl; ++i)
        FGrid->setColumnHidden(i, !boxes[size_t(i)]->isChecked());
    // The width is shared anew among the columns now visible before the layout is stored, so the
    // stored widths belong to the new choice.
    FitRows();
    StoreLayout();
    FitRows();
}

void TVertretungsplanForm::resizeEvent(QResizeEvent* AEvent)
{
    TAbstractForm::resizeEvent(AEvent);
    // Column widths are shares of the viewport's width and row heights follow from the wrapping,
    // so a new size means fitting both again. This may also bring a shrunken font back to its full
    // size.
    FitRows();
}

void TVertretungsplanForm::showEvent(QShowEvent* AEvent)
{
    TAbstractForm::showEvent(AEvent);
    // The day may have changed while the form was hidden, and the words for today and tomorrow
    // depend on it. The span itself stays as it was set.
    UpdateHeader();
}
