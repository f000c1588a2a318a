/*
 * Lists the hours that teachers lose through a class absence and turns the edited list into
 * teacher absences and accountings. The caller sets Klasse, Fehlzeit, Start and Ende first; the
 * first show event then fills the rows through FormShow, AddLehrerRows and AddRow. While the
 * dialog is open the tree items hold the data, with object pointers under KFObjectRole, and Apply
 * reads everything back from them. FFilling is above zero while the code itself changes items, so
 * that ItemChanged reacts just to the user.
 */
#include "views/fKlasseFehltDialog.h"

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Anrechnungen.h"
#include "plan/uPlandaten_Fehlzeiten.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uPlaneintraege_Texte.h"
#include "views/ViewsShell.h"
#include "views/fAuswaehlenDialog.h"
#include "views/uOptions.h"

#include <QDate>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QComboBox>
#include <QLocale>
#include <QStyledItemDelegate>
#include <QShowEvent>
#include <QTime>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>
#include <vector>

// The whole part of the value is the day and the fraction the time of day, so the fraction is cut
// off before decoding.
QDate TagesDatum(TZETDateTime AValue)
{
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(std::floor(AValue), y, m, d);
    return QDate(y, m, d);
}

QTime TagesZeit(TZETDateTime AValue)
{
    // Rounding to whole minutes absorbs the inexact fraction: 0.3125 gives 450 and so 7:30. The
    // remainder turns 1440, reached from the last half minute of a day, into 0, because QTime has
    // no 24:00.
    const int minutes = int(std::lround((AValue - std::floor(AValue)) * 24 * 60)) % (24 * 60);
    return QTime(minutes / 60, minutes % 60);
}

namespace fKlasseFehltDialog_ {

MARLET_RESOURCESTRING(SKFCaption, "Klasse \"%1\" fehlt");
MARLET_RESOURCESTRING(SKFHinweise, "Hinweise");
MARLET_RESOURCESTRING(SKFHinweisText,
                      "Markieren Sie evtl. Lehrer, die gleichzeitig mit der Klasse fehlen, weil sie die Klasse "
                      "begleiten. Diese erhalten eine entsprechende Fehlzeit. Ändern Sie ggf. in der Spalte "
                      "\"Anrechnen\" die als Fehlzeit anzurechnenden Stunden. Fügen Sie weitere Lehrer mit "
                      "\"Hinzufügen\" der Liste hinzu.");
MARLET_RESOURCESTRING(SKFOk, "OK");
MARLET_RESOURCESTRING(SKFAbbrechen, "Abbrechen");
MARLET_RESOURCESTRING(SKFHinzufuegen, "Hinzufügen");
MARLET_RESOURCESTRING(SKFWeitereLehrer, "Weitere Lehrer");

// Day numbers and the editors' values: a date cell holds a QDate, a time
// cell a QTime or nothing (midnight).
TZETDateTime KFFromDate(const QVariant& AValue)
{
    const QDate date = AValue.toDate();
    // A cell without a valid date gives day number 0.
    return date.isValid() ? platform::EncodeDate(date.year(), date.month(), date.day()) : 0;
}

QVariant KFTimeVar(TZETDateTime AValue)
{
    const QTime time = TagesZeit(AValue);
    // An invalid variant leaves the cell blank; KFFromTime reads such a cell back as 0, so
    // midnight survives the round trip.
    return time == QTime(0, 0) ? QVariant() : QVariant(time);
}

TZETDateTime KFFromTime(const QVariant& AValue)
{
    const QTime time = AValue.toTime();
    // Minutes since midnight as a fraction of a day: 7:30 is 450 / 1440 = 0.3125. The 24.0 keeps
    // the division from being done in integers.
    return time.isValid() ? (time.hour() * 60 + time.minute()) / (24.0 * 60) : 0;
}

// Uses the minute rounding of TagesZeit, so a value that misses midnight by a few seconds through
// rounding errors still counts as midnight.
bool KFIsMidnight(TZETDateTime AValue)
{
    return !KFTimeVar(AValue).isValid();
}

// The first day of the month after AValue's month.
TZETDateTime KFNextMonth(TZETDateTime AValue)
{
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(std::floor(AValue), y, m, d);
    // December has to carry into the next year, since month 13 does not exist.
    return m == 12 ? platform::EncodeDate(y + 1, 1, 1) : platform::EncodeDate(y, m + 1, 1);
}

// Holds the object behind a cell, apart from the text that the cell shows.
constexpr int KFObjectRole = Qt::UserRole + 1;

// The cast from void* is unchecked, so T must be the very type whose pointer was stored:
// TZETLehrer under scName, TZETLehrerfehlgrund under scFehlgrund. A cell without a stored object
// gives null.
template <class T>
T* KFObject(const QTreeWidgetItem* AItem, int AColumn)
{
    return static_cast<T*>(AItem->data(AColumn, KFObjectRole).value<void*>());
}

// The editors of the teacher list: the name, the times and the lost hours
// are read-only, the hours show three decimals, and the reason is chosen
// from the plan's teacher absence reasons.
class TKFDelegate : public QStyledItemDelegate
{
public:
    TKFDelegate(TKlasseFehltDialog* ADialog) : QStyledItemDelegate(ADialog), FDialog(ADialog) {}

    QString displayText(const QVariant& AValue, const QLocale& ALocale) const override
    {
        // The hours are stored as double, so they alone are formatted here; dates, times and texts
        // keep the default display.
        if (AValue.typeId() == QMetaType::Double)
            return ALocale.toString(AValue.toDouble(), 'f', 3);
        return QStyledItemDelegate::displayText(AValue, ALocale);
    }
    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override
    {
        // Returning no editor is what makes a column read-only, since the items themselves are
        // flagged editable as a whole. The mark is switched by its check box and needs no editor.
        switch (AIndex.column()) {
        case TKlasseFehltDialog::scMarkiert:
        case TKlasseFehltDialog::scName:
        case TKlasseFehltDialog::scZeitVon:
        case TKlasseFehltDialog::scZeitBis:
        case TKlasseFehltDialog::scStunden:
            return nullptr;
        case TKlasseFehltDialog::scFehlgrund: {
            auto* box = new QComboBox(AParent);
            // The blank first entry carries a null pointer, so a reason that was chosen can be
            // taken back.
            box->addItem(QString(), QVariant::fromValue<void*>(nullptr));
            if (const TZETPlan* plan = GetPlan()) {
                const TMarletDataList* gruende = plan->Verzeichnisse()->Lehrerfehlgruende();
                for (int32_t i = 0; gruende && i < gruende->Count(); ++i)
                    if (auto* g = dynamic_cast<TZETLehrerfehlgrund*>(gruende->Item(i)))
                        box->addItem(g->GetDisplayName(), QVariant::fromValue<void*>(g));
            }
            return box;
        }
        // The remaining columns get Qt's standard editor for the stored type, such as a date edit
        // for the QDate in scVon.
        default:
            return QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        }
    }
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        // The reason consists of a pointer and a text, and choosing it also marks the row, so it
        // goes through SetFehlgrund instead of being written to the model as plain text. The cast
        // holds because createEditor makes a combo box for this column, and the row number finds
        // the item because the tree has top-level items only.
        if (AIndex.column() == TKlasseFehltDialog::scFehlgrund) {
            auto* box = static_cast<QComboBox*>(AEditor);
            auto* grund = static_cast<TZETLehrerfehlgrund*>(box->currentData().value<void*>());
            FDialog->SetFehlgrund(FDialog->LehrerListe()->topLevelItem(AIndex.row()), grund);
            return;
        }
        QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
    }

private:
    TKlasseFehltDialog* FDialog;
};

} // namespace fKlasseFehltDialog_

TKlasseFehltDialog::TKlasseFehltDialog(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fKlasseFehltDialog_;
    setObjectName(QStringLiteral("KlasseFehltDialog"));
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("KlasseFehltDialog"));
    SetStorePlacement(true);
    FLehrer = TMarletDataList::Create(false);

    auto* layout = new QVBoxLayout(this);
    auto* hinweise = new QGroupBox(platform::ResStr(SKFHinweise), this);
    hinweise->setObjectName(QStringLiteral("GroupBox1"));
    auto* hinweisLayout = new QVBoxLayout(hinweise);
    auto* text = new QLabel(platform::ResStr(SKFHinweisText), hinweise);
    text->setWordWrap(true);
    hinweisLayout->addWidget(text);
    layout->addWidget(hinweise);

    FLehrerListe = new QTreeWidget(this);
    FLehrerListe->setObjectName(QStringLiteral("LehrerListe"));
    FLehrerListe->setRootIsDecorated(false);
    FLehrerListe->header()->setSectionsMovable(false);
    FLehrerListe->setColumnCount(scAnzahl);
    FLehrerListe->setHeaderLabels({QStringLiteral("Fährt mit"), QStringLiteral("Lehrer"), QStringLiteral("Von"),
                                   QStringLiteral("Zeit von"), QStringLiteral("Bis"), QStringLiteral("Zeit bis"),
                                   QStringLiteral("Stunden"), QStringLiteral("Anrechnen"),
                                   QStringLiteral("Bemerkung"), QStringLiteral("Fehlgrund")});
    FLehrerListe->setEditTriggers(QAbstractItemView::DoubleClicked | QAbstractItemView::EditKeyPressed);
    FLehrerListe->setItemDelegate(new TKFDelegate(this));
    layout->addWidget(FLehrerListe, 1);
    // The signal also fires for changes made by the code, which is why ItemChanged has to look at
    // FFilling.
    connect(FLehrerListe, &QTreeWidget::itemChanged, this,
            [this](QTreeWidgetItem* AItem, int AColumn) { ItemChanged(AItem, AColumn); });

    auto* buttons = new QHBoxLayout;
    FAddButton = new QPushButton(platform::ResStr(SKFHinzufuegen), this);
    FAddButton->setObjectName(QStringLiteral("AddButton"));
    FOkButton = new QPushButton(platform::ResStr(SKFOk), this);
    FOkButton->setObjectName(QStringLiteral("OkButton"));
    FOkButton->setDefault(true);
    FAbbrechenButton = new QPushButton(platform::ResStr(SKFAbbrechen), this);
    FAbbrechenButton->setObjectName(QStringLiteral("AbbrechenButton"));
    buttons->addWidget(FAddButton);
    buttons->addStretch(1);
    buttons->addWidget(FOkButton);
    buttons->addWidget(FAbbrechenButton);
    layout->addLayout(buttons);
    connect(FAddButton, &QPushButton::clicked, this, [this] { AddButtonClick(); });
    connect(FOkButton, &QPushButton::clicked, this, [this] { OkButtonClick(); });
    connect(FAbbrechenButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(900, 420);
}

TKlasseFehltDialog::~TKlasseFehltDialog()
{
    TMarletDataPtr<TMarletDataList> drop(FLehrer);
    FLehrer = nullptr;
}

void TKlasseFehltDialog::showEvent(QShowEvent* AEvent)
{
    TAbstractForm::showEvent(AEvent);
    // Qt sends a show event every time the window appears; without the flag a second one would
    // append all rows again.
    if (!FShown) {
        FShown = true;
        FormShow();
    }
}

void TKlasseFehltDialog::FormShow()
{
    using namespace fKlasseFehltDialog_;
    // Set here too, so that a direct call before the dialog is shown is not followed by a second
    // filling in showEvent.
    FShown = true;
    setWindowTitle(platform::ResStr(SKFCaption).arg(GetKuerzel(Klasse)));
    TZETPlan* plan = GetPlan();
    if (!plan)
        return;
    // A counter instead of a flag, because AddRow raises and lowers it again inside this block.
    ++FFilling;
    FLehrerListe->setUpdatesEnabled(false);
    for (int32_t i = 0; i < plan->Lehrer()->Count(); ++i)
        AddLehrerRows(plan->Lehrer()->GetItem(i));
    FLehrerListe->setUpdatesEnabled(true);
    --FFilling;
}

// Cuts Start .. Ende into month pieces and adds a row for those in which the teacher loses hours.
// From 20 September to 5 November, both at midnight, the pieces are 20 September to 2 October, 2
// October to 2 November and 2 November to 5 November. A span that starts on 1 October has its
// first cut on 2 November.
void TKlasseFehltDialog::AddLehrerRows(TZETLehrer* ALehrer)
{
    using namespace fKlasseFehltDialog_;
    // An empty or reversed span has no pieces and gives no row.
    if (Ende <= Start)
        return;
    const TZETVeranstaltung* kurs = Fehlzeit ? Fehlzeit->Kurs() : nullptr;
    // Month pieces, each ending at midnight at the start of the second day
    // of a month, so that the first of the month still counts to the month
    // before (as the accountings of the school's books do).
    TZETDateTime cur = Start;
    for (;;) {
        const TZETDateTime next = KFNextMonth(cur);
        // An end exactly on the cut belongs to this piece. With a plain less-than, a span ending
        // on 2 October at midnight would be followed by a piece of length zero.
        const bool last = Ende <= next + 1;
        const TZETDateTime pieceEnd = last ? Ende : next + 1;
        float stunden = 0;
        // The sign is turned here because the list shows lost hours as negative numbers. When the
        // function returns false the piece gets no row, and a teacher without a row stays out of
        // FLehrer.
        if (BerechneAusfallStunden(stunden, ALehrer, Klasse, kurs, cur, pieceEnd))
            AddRow(ALehrer, false, -stunden, cur, pieceEnd);
        if (last)
            break;
        cur = next + 1;
    }
}

QTreeWidgetItem* TKlasseFehltDialog::AddRow(TZETLehrer* ALehrer, bool AMarkiert, float AStunden, TZETDateTime AVon,
                                            TZETDateTime ABis)
{
    using namespace fKlasseFehltDialog_;
    // A teacher may have several rows, one for each month piece, but is entered in the list once.
    if (!FLehrer->Contains(ALehrer))
        FLehrer->Add(ALehrer);
    ++FFilling;
    // Creating the item with the tree as parent appends it at once, so the calls below already
    // raise itemChanged; FFilling must be up before.
    auto* item = new QTreeWidgetItem(FLehrerListe);
    item->setFlags(item->flags() | Qt::ItemIsEditable | Qt::ItemIsUserCheckable);
    item->setCheckState(scMarkiert, AMarkiert ? Qt::Checked : Qt::Unchecked);
    item->setText(scName, GetKuerzel(ALehrer));
    item->setData(scName, KFObjectRole, QVariant::fromValue<void*>(ALehrer));
    item->setData(scVon, Qt::EditRole, TagesDatum(AVon));
    item->setData(scZeitVon, Qt::EditRole, KFTimeVar(AVon));
    // An end at midnight shows as the day before, without a time.
    item->setData(scBis, Qt::EditRole, TagesDatum(KFIsMidnight(ABis) ? ABis - 1 : ABis));
    // Apply undoes this display: an end on 2 October at midnight shows as 1 October with a blank
    // time, and a blank time there adds the day again.
    item->setData(scZeitBis, Qt::EditRole, KFTimeVar(ABis));
    // Both columns start with the same amount. scStunden cannot be edited and keeps the original,
    // from which SetMarkiert restores scAnrechnen.
    item->setData(scStunden, Qt::EditRole, double(AStunden));
    item->setData(scAnrechnen, Qt::EditRole, double(AStunden));
    item->setData(scBemerkung, Qt::EditRole, QString());
    --FFilling;
    return item;
}

// Passes on a click on the check box. Changes made by the code are ignored, otherwise SetMarkiert
// would set off itself through the items it changes.
void TKlasseFehltDialog::ItemChanged(QTreeWidgetItem* AItem, int AColumn)
{
    if (FFilling > 0 || AColumn != scMarkiert)
        return;
    SetMarkiert(AItem, AItem->checkState(scMarkiert) == Qt::Checked);
}

// Sets the mark and the hours to be accounted together. A row with -2 lost hours goes to 0 when
// marked, for which Apply writes no accounting, and back to -2 when unmarked; an amount typed by
// hand is overwritten in both cases.
void TKlasseFehltDialog::SetMarkiert(QTreeWidgetItem* AItem, bool AValue)
{
    if (!AItem)
        return;
    ++FFilling;
    AItem->setCheckState(scMarkiert, AValue ? Qt::Checked : Qt::Unchecked);
    // Who goes along loses no hours of his own; unmarked, the lost hours
    // count again.
    AItem->setData(scAnrechnen, Qt::EditRole, AValue ? QVariant(0.0) : AItem->data(scStunden, Qt::EditRole));
    --FFilling;
}

void TKlasseFehltDialog::SetFehlgrund(QTreeWidgetItem* AItem, TZETLehrerfehlgrund* AGrund)
{
    using namespace fKlasseFehltDialog_;
    if (!AItem)
        return;
    // With the counter up, setting the check state below does not reach SetMarkiert, which would
    // put the hours to 0.
    ++FFilling;
    AItem->setData(scFehlgrund, KFObjectRole, QVariant::fromValue<void*>(AGrund));
    // The pointer above is what Apply reads; the text is there for display.
    AItem->setText(scFehlgrund, AGrund ? AGrund->GetDisplayName() : QString());
    // A reason means the teacher is away too; the hours stay as they are.
    AItem->setCheckState(scMarkiert, Qt::Checked);
    --FFilling;
}

void TKlasseFehltDialog::AddButtonClick()
{
    TZETPlan* plan = GetPlan();
    if (!plan)
        return;
    TMarletObject* picked = nullptr;
    // FLehrer goes along so that the picker can leave out the teachers who already have a row.
    if (!ExecuteAuswaehlenDialog(platform::ResStr(fKlasseFehltDialog_::SKFWeitereLehrer), plan->Lehrer(), picked,
                                 nullptr, FLehrer))
        return;
    auto* lehrer = dynamic_cast<TZETLehrer*>(picked);
    if (!lehrer)
        return;
    FLehrerListe->setUpdatesEnabled(false);
    // A teacher picked by hand gets a single row over the whole span, not month pieces. It starts
    // marked and with 0 hours, so it leads to an absence but to no accounting unless an amount is
    // typed in.
    AddRow(lehrer, true, 0, Start, Ende);
    FLehrerListe->setUpdatesEnabled(true);
}

void TKlasseFehltDialog::OkButtonClick()
{
    // Written before the result is set, so that the caller finds the changes in the plan as soon
    // as ShowModal returns true for OK.
    Apply();
    SetModalResult(mrOk);
}

// Works in two passes. The first goes through the rows, creates accountings and creates or extends
// absences; the second enters the new absences in the plan, once no later row can move their end
// any more.
void TKlasseFehltDialog::Apply()
{
    using namespace fKlasseFehltDialog_;
    TZETPlan* plan = GetPlan();
    if (!plan)
        return;
    std::vector<TZETLehrerfehlzeit*> neue;
    // The absence of the last marked row, which the next marked row may extend. Unmarked rows do
    // not reset it.
    TZETLehrerfehlzeit* vorige = nullptr;
    for (int i = 0; i < FLehrerListe->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = FLehrerListe->topLevelItem(i);
        auto* lehrer = KFObject<TZETLehrer>(item, scName);
        if (!lehrer)
            continue;
        const bool markiert = item->checkState(scMarkiert) == Qt::Checked;
        const TZETDateTime von = KFFromDate(item->data(scVon, Qt::EditRole));
        const TZETDateTime zeitVon = KFFromTime(item->data(scZeitVon, Qt::EditRole));
        const TZETDateTime bis = KFFromDate(item->data(scBis, Qt::EditRole));
        const TZETDateTime zeitBis = KFFromTime(item->data(scZeitBis, Qt::EditRole));
        const QVariant anrechnenVar = item->data(scAnrechnen, Qt::EditRole);
        const float anrechnen = anrechnenVar.isValid() ? anrechnenVar.toFloat() : 0.0f;
        const QString bemerkung = item->data(scBemerkung, Qt::EditRole).toString();
        auto* grund = KFObject<TZETLehrerfehlgrund>(item, scFehlgrund);
        const TZETDateTime start = von + zeitVon;
        // Without an end time the shown day counts in full: 1 October with a blank time ends on 2
        // October at midnight, with 12:00 it ends at noon on 1 October.
        const TZETDateTime ende = zeitBis != 0 ? bis + zeitBis : bis + 1;

        int32_t konflikte = 0;
        // Runs for unmarked rows too, over the row's own span and before anything new is created
        // for it.
        EntferneObjektAenderungen(lehrer, Klasse, konflikte, start, ende);

        if (markiert) {
            TZETLehrerfehlzeit* fehlzeit = nullptr;
            // Joins month pieces back into one absence if teacher, reason and remark agree and the
            // gap is at most one day. After a piece ending on 2 October, a piece starting on 2
            // October lies within the limit of 3 October, so the same absence is extended. A
            // different remark in the second row gives two absences.
            if (vorige && vorige->Lehrer() == lehrer && vorige->Fehlgrund() == grund
                && vorige->Bemerkung() == bemerkung && start <= vorige->Ende() + 1) {
                fehlzeit = vorige;
            } else {
                fehlzeit = NewDataObject<TZETLehrerfehlzeit>(plan->Fehlzeiten());
                fehlzeit->SetStart(start);
                neue.push_back(fehlzeit);
            }
            fehlzeit->SetEnde(ende);
            fehlzeit->SetBemerkung(bemerkung);
            fehlzeit->SetLehrer(lehrer);
            fehlzeit->SetFehlgrund(grund);
            fehlzeit->SetKlassenFehlzeit(Fehlzeit);
            vorige = fehlzeit;
        }
        // Accountings depend on the amount, not on the mark, and are not joined: each row with
        // hours keeps its own, so that the split by months is preserved.
        if (anrechnen != 0) {
            auto* anrechnung = NewDataObject<TZETAnrechnung>(plan->Anrechnungen());
            anrechnung->SetFehlzeit(Fehlzeit);
            anrechnung->SetLehrer(lehrer);
            anrechnung->SetStart(start);
            anrechnung->SetEnde(ende);
            anrechnung->SetBemerkung(bemerkung);
            anrechnung->SetStunden(anrechnen);
            AddAnrechnung(anrechnung);
        }
    }
    const bool teilen = GetOptions()->SplitLessonBlock();
    // An absence is entered in the plan's list and in the teacher's own list first, so that the
    // call creating the substitutions works with one that is complete and registered.
    for (TZETLehrerfehlzeit* fehlzeit : neue) {
        plan->Fehlzeiten()->Add(fehlzeit);
        fehlzeit->Lehrer()->Fehlzeiten()->Add(fehlzeit);
        ErzeugeFehlzeitVertretungen(fehlzeit, false, teilen, Klasse, Fehlzeit ? Fehlzeit->Kurs() : nullptr);
    }
}

bool ExecuteKlasseFehltDialog(TZETKlasse* AKlasse, TZETKlassenfehlzeit* AFehlzeit, TZETDateTime AStart,
                              TZETDateTime AFinish)
{
    std::unique_ptr<TKlasseFehltDialog, void (*)(TKlasseFehltDialog*)> dialog(
        TMarletForm::CreateForm<TKlasseFehltDialog>(ShellMainWindow()),
        [](TKlasseFehltDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    // These must be set before ShowModal, because the first show event builds the caption and the
    // rows from them.
    dialog->Klasse = AKlasse;
    dialog->Fehlzeit = AFehlzeit;
    dialog->Start = AStart;
    dialog->Ende = AFinish;
    return dialog->ShowModal() == mrOk;
}
