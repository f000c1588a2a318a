/*
 * Builds the dialog in which the user picks a kind of printout, a print format, a period and the
 * objects to print, then prints or previews the result. The chosen kind is the key to the rest: it
 * selects the formats and the objects listed, and its position in the list of kinds decides which
 * controls apply. Refilling either list leaves the buttons as they were, so UpdateControls has to
 * follow it. For printing, PrepareLink turns the format and the selected entries into a report
 * link, PrepareFormatLink adds the dialog's own values, and TakeBack carries the link's settings
 * back into the format afterwards. The last kind, the collections, leaves this path and goes
 * through DoSammeldruck.
 */
#include "printing/fDruckenDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QHeaderView>
#include <QTreeWidget>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardItemModel>
#include <QMouseEvent>
#include <QAbstractItemView>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uStatistik.h"
#include "printing/MarletDxReportLink.h"
#include "printing/ReportPreviewWindow.h"
#include "printing/uDruckformatEntwurf.h"
#include "printing/fDruckformateDialog.h"
#include "printing/uListenDruckformate.h"
#include "printing/uPlanDruckformate.h"
#include "printing/uPlanReportLink.h"
#include "plan/uDataUtils.h"
#include "plan/uPlaneintraege_Anwenden.h"
#include "plan/uPlaneintraege_Kurswahlen.h"
#include "views/uDialogUtils.h"
#include "views/uOptions.h"
#include "views/uReferences.h"

namespace {

MARLET_RESOURCESTRING(SDruckenCaption, "Drucken");
MARLET_RESOURCESTRING(SDruckenNichtGebaut, "Diese Druckart gibt es noch nicht.");

// One kind of printout: its caption, the format classes it offers (exact
// classes) and the objects it lists.
enum class TDruckObjekte { Klassen, Lehrer, Raeume, Faecher, Schueler, Aufsichtsbereiche, Kurse, Gruppen };
// One entry of the kind box. Formate decides what RefillFormats offers, Objekte which branch of
// RefillObjects fills the list, and AlleMarkiert whether the list is selected as a whole after
// filling.
struct TDruckArt
{
    // UTF-8 bytes, so it has to be read with QString::fromUtf8 for the umlauts to survive.
    const char* Caption;
    std::vector<TMarletDataClass> Formate;
    TDruckObjekte Objekte;
    bool AlleMarkiert;
};

const std::vector<TDruckArt>& DruckArten()
{
    // The position of an entry is its meaning elsewhere: UpdateControls treats 1, 3 and 7 to 10 as
    // substitution lists, 6 as student plans and 17 as the course list, and DoPrint and DoPreview
    // send 18 to DoSammeldruck. Inserting, removing or moving an entry therefore means adjusting
    // those numbers too. The table is built on the first call, not at program start.
    static const std::vector<TDruckArt> arten{
        {"Klassenpläne",
         {TZETKlassenEinzelplanDruckformat::StaticDataClass(), TZETKlassenGesamtplanDruckformat::StaticDataClass()},
         TDruckObjekte::Klassen, false},
        {"Klassenvertretungen", {TZETKlassenVertretungslisteDruckformat::StaticDataClass()}, TDruckObjekte::Klassen,
         true},
        {"Lehrerpläne",
         {TZETLehrerEinzelplanDruckformat::StaticDataClass(), TZETLehrerGesamtplanDruckformat::StaticDataClass()},
         TDruckObjekte::Lehrer, false},
        {"Lehrervertretungen", {TZETLehrerVertretungslisteDruckformat::StaticDataClass()}, TDruckObjekte::Lehrer, true},
        {"Raumpläne",
         {TZETRaumEinzelplanDruckformat::StaticDataClass(), TZETRaumGesamtplanDruckformat::StaticDataClass()},
         TDruckObjekte::Raeume, false},
        {"Fachpläne",
         {TZETFachEinzelplanDruckformat::StaticDataClass(), TZETFachGesamtplanDruckformat::StaticDataClass()},
         TDruckObjekte::Faecher, false},
        {"Schülerpläne", {TZETSchuelerEinzelplanDruckformat::StaticDataClass()}, TDruckObjekte::Schueler, false},
        {"Tagesvertretungen nach Klassen", {TZETTagesvertretungslisteNachKlassenDruckformat::StaticDataClass()},
         TDruckObjekte::Klassen, true},
        {"Tagesvertretungen nach Lehrern", {TZETTagesvertretungslisteNachLehrerDruckformat::StaticDataClass()},
         TDruckObjekte::Klassen, true},
        {"Tagesvertretungen nach Stunden", {TZETTagesvertretungslisteNachStundenDruckformat::StaticDataClass()},
         TDruckObjekte::Klassen, true},
        {"Vertretungslehrerliste", {TZETVertretungslehrerlisteDruckformat::StaticDataClass()}, TDruckObjekte::Lehrer,
         true},
        {"Aufsichtspläne",
         {TZETAufsichtsplanDruckformat::StaticDataClass(), TZETAufsichtsGesamtplanDruckformat::StaticDataClass()},
         TDruckObjekte::Aufsichtsbereiche, false},
        {"Veranstaltungsliste Klasse", {TZETKlassenVeranstaltungslisteDruckformat::StaticDataClass()},
         TDruckObjekte::Klassen, false},
        {"Veranstaltungsliste Lehrer", {TZETLehrerVeranstaltungslisteDruckformat::StaticDataClass()},
         TDruckObjekte::Lehrer, false},
        {"Veranstaltungsliste Räume", {TZETRaumVeranstaltungslisteDruckformat::StaticDataClass()},
         TDruckObjekte::Raeume, false},
        {"Veranstaltungsliste Fächer", {TZETFachVeranstaltungslisteDruckformat::StaticDataClass()},
         TDruckObjekte::Faecher, false},
        {"Lehrer-Zeitkonto", {TZETLehrerSollIstVergleichDruckformat::StaticDataClass()}, TDruckObjekte::Lehrer, false},
        {"Kursliste", {TZETKurslisteDruckformat::StaticDataClass()}, TDruckObjekte::Kurse, false},
        {"Sammlungen", {TZETSammeldruckformat::StaticDataClass()}, TDruckObjekte::Gruppen, false},
    };
    return arten;
}

// Taken at the start of the day, so the value stands for the date alone and carries no time.
double DateOf(const QDateEdit* AEdit)
{
    return platform::QDateTimeToDateTime(AEdit->date().startOfDay());
}

void SetDate(QDateEdit* AEdit, double AValue)
{
    // The whole part of the value is the day and the fraction the time, so floor keeps the date:
    // 45000.75 becomes 45000.
    AEdit->setDate(platform::DateTimeToQDateTime(std::floor(AValue)).date());
}

// Whether the link the printing finds for the format's selection class is
// the format's own printout (the ancestor rule would otherwise hand a
// printout not built yet to the supervision plan, registered for the base).
bool HatLink(const TZETDruckformat* AFormat)
{
    // A null format, a format without a component class and an unknown class name all end in a
    // null registration, and so in the answer false.
    const char* name = AFormat ? AFormat->ComponentClass() : nullptr;
    const TMarletClass c = name ? FindSelectionClass(QString::fromLatin1(name)) : nullptr;
    const TZETReportLinkRegistration* r = c ? FindReportLinkRegistration(c) : nullptr;
    // The overall plans share link classes across several layouts, so a matching class is not
    // enough for them: the link is also asked whether it has built this particular layout.
    if (const auto* gesamt = dynamic_cast<const TZETGesamtplanDruckformat*>(AFormat);
        gesamt && !TZETGesamtplanReportLink::FormatGebaut(gesamt->Format()))
        return false;
    // The class names are compared as text, not as pointers. A registration can only have been
    // found for a format that is not null, which is why AFormat needs no check of its own here.
    return r && AFormat->ReportLinkClass() && qstrcmp(r->LinkClass, AFormat->ReportLinkClass()) == 0;
}

} // namespace

// The hooks are empty by default, and one that is set runs in place of the real window. They are
// static, so a hook stays in force for every later dialog until it is cleared. If this one answers
// false, DoPrint stops as if the print dialog had been cancelled.
std::function<bool(QPrinter&, QWidget*)> TDruckenDialog::OnExecutePrintDialog;
// Receives the link after BeforePrint but before any RebuildReport; when it returns, DoPreview
// still takes the link's settings back into the format.
std::function<void(TMarletDxReportLink&, QWidget*)> TDruckenDialog::OnPreview;
std::function<void(platform::TReportComposition&, QWidget*)> TDruckenDialog::OnPreviewComposition;

// The order matters: the widgets are created first, the saved settings are loaded into them, then
// the signals are connected, and only at the end are formats and objects filled in. FUpdating
// stays at 1 until then, which turns RefillFormats and RefillObjects into no-ops.
TDruckenDialog::TDruckenDialog(QWidget* AParent) : QDialog(AParent)
{
    setWindowTitle(platform::ResStr(SDruckenCaption));
    FUpdating = 1;
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout();
    layout->addLayout(form);

    AuswahlComboBox = new QComboBox(this);
    for (const TDruckArt& art : DruckArten())
        AuswahlComboBox->addItem(QString::fromUtf8(art.Caption));
    form->addRow(QStringLiteral("Art"), AuswahlComboBox);

    auto* formatRow = new QHBoxLayout();
    DruckformatComboBox = new QComboBox(this);
    DruckformatComboBox->setMaxVisibleItems(24);
    DruckformateButton = new QPushButton(QStringLiteral("Druckformate"), this);
    SelDruckformatButton = new QPushButton(QStringLiteral("Ausgewähltes Druckformat"), this);
    formatRow->addWidget(DruckformatComboBox, 1);
    formatRow->addWidget(DruckformateButton);
    formatRow->addWidget(SelDruckformatButton);
    form->addRow(QStringLiteral("Druckformat"), formatRow);

    ZeitraumComboBox = new QComboBox(this);
    form->addRow(QStringLiteral("Zeitraum"), ZeitraumComboBox);
    auto* dates = new QHBoxLayout();
    ZeitraumAbEdit = new QDateEdit(this);
    ZeitraumBisEdit = new QDateEdit(this);
    for (QDateEdit* e : {ZeitraumAbEdit, ZeitraumBisEdit}) {
        e->setCalendarPopup(true);
        e->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    }
    // How many teaching days to add to the first day when the end of the period is worked out,
    // here, in setFirst and in UpdateControls.
    WorkDaysEdit = new QSpinBox(this);
    WorkDaysEdit->setMinimum(0);
    HeuteButton = new QPushButton(QStringLiteral("Heute"), this);
    MorgenButton = new QPushButton(QStringLiteral("Morgen"), this);
    auto* vonLabel = new QLabel(QStringLiteral("&von"), this);
    // The buddy makes the label's shortcut letter move the focus into the date field.
    vonLabel->setBuddy(ZeitraumAbEdit);
    auto* bisLabel = new QLabel(QStringLiteral("&bis"), this);
    bisLabel->setBuddy(ZeitraumBisEdit);
    dates->addWidget(vonLabel);
    dates->addWidget(ZeitraumAbEdit);
    dates->addWidget(bisLabel);
    dates->addWidget(ZeitraumBisEdit);
    dates->addWidget(WorkDaysEdit);
    dates->addWidget(HeuteButton);
    dates->addWidget(MorgenButton);
    VorherigerTagButton = new QPushButton(QStringLiteral("Zurück"), this);
    VorherigerTagButton->setToolTip(QStringLiteral("Vorheriger Tag"));
    NaechsterTagButton = new QPushButton(QStringLiteral("Vor"), this);
    NaechsterTagButton->setToolTip(QStringLiteral("Nächster Tag"));
    dates->addWidget(VorherigerTagButton);
    dates->addWidget(NaechsterTagButton);
    form->addRow(QString(), dates);
    HeuteCheckBox = new QCheckBox(QStringLiteral("Heute voreinstellen"), this);
    HeuteCheckBox->setChecked(true);
    form->addRow(QString(), HeuteCheckBox);

    auto* geaendert = new QHBoxLayout();
    GeaendertAbCheckBox = new QCheckBox(QStringLiteral("Nur ge&änderte Pläne ab"), this);
    GeaendertAbEdit = new QDateEdit(this);
    GeaendertAbEdit->setCalendarPopup(true);
    GeaendertAbEdit->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    geaendert->addWidget(GeaendertAbCheckBox);
    geaendert->addWidget(GeaendertAbEdit, 1);
    form->addRow(QString(), geaendert);
    auto* team = new QHBoxLayout();
    TeamCheckBox = new QCheckBox(QStringLiteral("Nur für &Team"), this);
    TeamCombobox = new QComboBox(this);
    // The box gets an item model of its own because each team carries a check state. The refill
    // connection and eventFilter cast the model back to this type, so it must stay a
    // QStandardItemModel.
    TeamCombobox->setModel(new QStandardItemModel(TeamCombobox));
    if (const TZETPlan* plan = GetPlan())
        FillTeamsCheckComboBox(TeamCombobox, plan->Teams(), nullptr, nullptr);
    // A click on a team checks or clears it and keeps the list open.
    TeamCombobox->view()->viewport()->installEventFilter(this);
    team->addWidget(TeamCheckBox);
    team->addWidget(TeamCombobox, 1);
    form->addRow(QString(), team);

    VertretungsplanInfosCheckBox = new QCheckBox(QStringLiteral("&Mit Vertretungsplaninformationen"), this);
    form->addRow(QString(), VertretungsplanInfosCheckBox);

    auto* bemerkung = new QGroupBox(QStringLiteral("Bemerkung"), this);
    auto* bemerkungLayout = new QVBoxLayout(bemerkung);
    BemerkungMemo = new QPlainTextEdit(bemerkung);
    BemerkungMemo->setMaximumHeight(60);
    bemerkungLayout->addWidget(BemerkungMemo);
    layout->addWidget(bemerkung);

    FilterPanel = new QWidget(this);
    auto* filter = new QHBoxLayout(FilterPanel);
    filter->setContentsMargins(0, 0, 0, 0);
    // The star lets every entry through; RefillObjects treats an empty field the same way.
    AuswahlfilterEdit = new QLineEdit(QStringLiteral("*"), FilterPanel);
    AuswahlfilterButton = new QPushButton(QStringLiteral("Filter"), FilterPanel);
    AuswahlfilterButton->setToolTip(QStringLiteral("Filter anwenden"));
    filter->addWidget(AuswahlfilterEdit, 1);
    filter->addWidget(AuswahlfilterButton);
    layout->addWidget(FilterPanel);
    StufenPanel = new QWidget(this);
    auto* stufe = new QHBoxLayout(StufenPanel);
    stufe->setContentsMargins(0, 0, 0, 0);
    StufenComboBox = new QComboBox(StufenPanel);
    FillStufenImageComboBox(StufenComboBox);
    stufe->addWidget(new QLabel(QStringLiteral("Stufe"), StufenPanel));
    stufe->addWidget(StufenComboBox, 1);
    layout->addWidget(StufenPanel);

    // A report-style list: read only, whole rows selected, sorted by a
    // click on a column's heading; the second column comes with the kind.
    AuswahlListView = new QTreeWidget(this);
    AuswahlListView->setRootIsDecorated(false);
    AuswahlListView->setItemsExpandable(false);
    AuswahlListView->setEditTriggers(QAbstractItemView::NoEditTriggers);
    AuswahlListView->setSelectionBehavior(QAbstractItemView::SelectRows);
    AuswahlListView->setSelectionMode(QAbstractItemView::ExtendedSelection);
    AuswahlListView->setHeaderLabels({QStringLiteral("Name")});
    AuswahlListView->header()->setSortIndicatorShown(true);
    // Column -1 means that no column is sorted, so the entries stand in the order in which they
    // were added until a heading is clicked.
    AuswahlListView->header()->setSortIndicator(-1, Qt::AscendingOrder);
    AuswahlListView->header()->setSectionsClickable(true);
    // Automatic sorting stays off and the click sorts once. Entries added later thus keep their
    // place, which RefillObjects needs when it puts the entry for the whole grade at the top. The
    // header has already turned its arrow when this signal arrives, so its order is the one
    // wanted.
    connect(AuswahlListView->header(), &QHeaderView::sectionClicked, this, [this](int AColumn) {
        const QHeaderView* header = AuswahlListView->header();
        AuswahlListView->sortItems(AColumn, header->sortIndicatorOrder());
    });
    layout->addWidget(AuswahlListView, 1);
    auto* marks = new QHBoxLayout();
    AlleMarkierenButton = new QPushButton(QStringLiteral("Alle markieren"), this);
    AlleDemarkierenButton = new QPushButton(QStringLiteral("Alle demarkieren"), this);
    marks->addWidget(AlleMarkierenButton);
    marks->addWidget(AlleDemarkierenButton);
    marks->addStretch(1);
    layout->addLayout(marks);

    auto* buttons = new QHBoxLayout();
    PrintButton = new QPushButton(QStringLiteral("Drucken"), this);
    PrintButton->setDefault(true);
    PreviewButton = new QPushButton(QStringLiteral("Vorschau"), this);
    CancelButton = new QPushButton(QStringLiteral("Abbrechen"), this);
    buttons->addStretch(1);
    buttons->addWidget(PrintButton);
    buttons->addWidget(PreviewButton);
    buttons->addWidget(CancelButton);
    layout->addLayout(buttons);

    FTeams.reset(NewDataList<TZETTeamsliste>(nullptr, false));
    // The saved format is only a position in a box that is still empty here, so it is kept until
    // RefillFormats has run below.
    const int gespeichertesFormat = LoadSettings();
    // Comes after LoadSettings on purpose: with the box ticked, today's date replaces the dates
    // that were set before.
    if (HeuteCheckBox->isChecked()) {
        const double today = std::floor(platform::Clock::Now());
        SetDate(ZeitraumAbEdit, today);
        SetDate(ZeitraumBisEdit, AddUnterrichtstage(GetPlan(), WorkDaysEdit->value(), today, today));
        SetDate(GeaendertAbEdit, today);
    }

    // A new kind changes both lists. The controls come last because the buttons depend on the
    // format and on the selection that the two refills leave behind.
    connect(AuswahlComboBox, &QComboBox::currentIndexChanged, this, [this] {
        RefillObjects();
        RefillFormats();
        UpdateControls();
    });
    connect(DruckformatComboBox, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(ZeitraumComboBox, &QComboBox::currentIndexChanged, this, [this] { UpdateControls(); });
    connect(AuswahlfilterButton, &QPushButton::clicked, this, [this] {
        RefillObjects();
        UpdateControls();
    });
    connect(AuswahlListView, &QTreeWidget::itemSelectionChanged, this, [this] { UpdateControls(); });
    connect(AlleMarkierenButton, &QPushButton::clicked, this, [this] {
        AuswahlListView->selectAll();
        UpdateControls();
    });
    connect(AlleDemarkierenButton, &QPushButton::clicked, this, [this] {
        AuswahlListView->clearSelection();
        UpdateControls();
    });
    // Makes a day the first of the period and works out the last one from it. The lambda holds
    // only the dialog pointer, and the button handlers below keep copies of it, so it may outlive
    // the constructor.
    auto setFirst = [this](double ADay) {
        SetDate(ZeitraumAbEdit, ADay);
        SetDate(ZeitraumBisEdit, AddUnterrichtstage(GetPlan(), WorkDaysEdit->value(), ADay, ADay));
    };
    connect(HeuteButton, &QPushButton::clicked, this, [setFirst] { setFirst(std::floor(platform::Clock::Now())); });
    connect(VorherigerTagButton, &QPushButton::clicked, this,
            [this] { ZeitraumBisEdit->setDate(ZeitraumBisEdit->date().addDays(-1)); });
    connect(NaechsterTagButton, &QPushButton::clicked, this,
            [this] { ZeitraumBisEdit->setDate(ZeitraumBisEdit->date().addDays(1)); });
    // The filters refill the list, but not while the dialog fills itself.
    const auto refill = [this] {
        if (FUpdating > 0)
            return;
        RefillObjects();
        UpdateControls();
    };
    for (QCheckBox* box : {GeaendertAbCheckBox, TeamCheckBox, VertretungsplanInfosCheckBox, HeuteCheckBox})
        connect(box, &QCheckBox::toggled, this, refill);
    connect(GeaendertAbEdit, &QDateEdit::dateChanged, this, refill);
    // Fires when eventFilter changes a team's check mark, so a click in the open list filters the
    // objects at once.
    connect(static_cast<QStandardItemModel*>(TeamCombobox->model()), &QStandardItemModel::itemChanged, this, refill);
    connect(StufenComboBox, &QComboBox::currentIndexChanged, this, [this] {
        RefillObjects();
        UpdateControls();
    });
    for (QDateEdit* edit : {ZeitraumAbEdit, ZeitraumBisEdit})
        connect(edit, &QDateEdit::dateChanged, this, [this] {
            if (FUpdating > 0)
                return;
            // The dates affect the list only through the filter for changed plans. Without that
            // filter the list is left alone, because a refill would throw away the user's
            // selection.
            if (GeaendertAbCheckBox->isChecked())
                RefillObjects();
            UpdateControls();
        });
    connect(MorgenButton, &QPushButton::clicked, this,
            [setFirst] { setFirst(std::floor(platform::Clock::Now()) + 1); });
    // The dialog closes only after a printout that went through. A cancelled print dialog or an
    // error leaves it open with its choices intact, and the preview leaves it open too.
    connect(PrintButton, &QPushButton::clicked, this, [this] {
        if (DoPrint())
            accept();
    });
    connect(PreviewButton, &QPushButton::clicked, this, [this] { DoPreview(); });
    connect(CancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The format box holds plain pointers to the formats, so it is filled anew from the storage
    // once the format dialog has closed and before any pointer is used again.
    connect(DruckformateButton, &QPushButton::clicked, this, [this] {
        ExecuteDruckformateDialog(this);
        RefillFormats();
        UpdateControls();
    });
    connect(SelDruckformatButton, &QPushButton::clicked, this, [this] {
        if (TZETDruckformat* format = Druckformat(); format && EditDruckformatAvailable(format))
            EditDruckformat(format, this);
        RefillFormats();
        UpdateControls();
    });

    // From here on the refills take effect. The formats come first so that the saved position can
    // be checked against their number: with 5 saved and only 3 formats present, the choice made by
    // RefillFormats stands.
    FUpdating = 0;
    RefillFormats();
    if (gespeichertesFormat >= 0 && gespeichertesFormat < DruckformatComboBox->count())
        DruckformatComboBox->setCurrentIndex(gespeichertesFormat);
    RefillObjects();
    UpdateControls();
}

// Runs on every way of closing, so the settings are saved after a cancel as well. The child
// widgets are deleted only later, by the base class, and the event filter is taken off first so
// that no event reaches this object while it is being torn down.
TDruckenDialog::~TDruckenDialog()
{
    TeamCombobox->view()->viewport()->removeEventFilter(this);
    SaveSettings();
}

bool TDruckenDialog::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // A click on a team in the open list checks or clears it; the list
    // stays open for the next one.
    if (AWatched == TeamCombobox->view()->viewport() && AEvent->type() == QEvent::MouseButtonRelease) {
        const QModelIndex index = TeamCombobox->view()->indexAt(static_cast<QMouseEvent*>(AEvent)->position().toPoint());
        // A release beside the entries gives an invalid index and no item, and falls through to
        // the normal handling.
        if (QStandardItem* item = static_cast<QStandardItemModel*>(TeamCombobox->model())->itemFromIndex(index)) {
            item->setCheckState(item->checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
            // Swallowing the release keeps it from the popup, which would take it as a choice and
            // close.
            return true;
        }
    }
    return QDialog::eventFilter(AWatched, AEvent);
}

// Null when nothing is chosen. The pointer belongs to the format storage, so the caller must not
// delete it or keep it across a change of the stored formats.
TZETDruckformat* TDruckenDialog::Druckformat() const
{
    if (DruckformatComboBox->currentIndex() < 0)
        return nullptr;
    return static_cast<TZETDruckformat*>(DruckformatComboBox->currentData().value<void*>());
}

// Keeps the position in the box, not the format itself: with position 2 chosen and only two
// formats offered now, the first one is taken. The signals of the box are blocked meanwhile, so
// the caller has to run UpdateControls.
void TDruckenDialog::RefillFormats()
{
    if (FUpdating > 0)
        return;
    const int index = DruckformatComboBox->currentIndex();
    QSignalBlocker block(DruckformatComboBox);
    DruckformatComboBox->clear();
    const TDruckArt& art = DruckArten()[size_t(std::max(0, AuswahlComboBox->currentIndex()))];
    struct TItem
    {
        QString Name;
        TZETDruckformat* Format;
    };
    std::vector<TItem> items;
    const TZETDruckformate* storage = GetDruckformate();
    // Without a storage the list is null, the loop below does not run and the box stays empty.
    const TZETDruckformatliste* formate = storage ? storage->Formate() : nullptr;
    for (int32_t i = 0; formate && i < formate->Count(); ++i) {
        auto* format = formate->GetItem(i);
        if (std::find(art.Formate.begin(), art.Formate.end(), format->DataClass()) != art.Formate.end())
            items.push_back({format->Name(), format});
    }
    // The names are compared by the rules of the user's locale, and formats of the same name keep
    // their order from the storage.
    std::stable_sort(items.begin(), items.end(),
                     [](const TItem& A, const TItem& B) { return QString::localeAwareCompare(A.Name, B.Name) < 0; });
    for (const TItem& item : items)
        DruckformatComboBox->addItem(item.Name, QVariant::fromValue<void*>(item.Format));
    if (index >= 0 && index < DruckformatComboBox->count())
        DruckformatComboBox->setCurrentIndex(index);
    else if (DruckformatComboBox->count() > 0)
        DruckformatComboBox->setCurrentIndex(0);
}

// Empties the list and fills it with the objects of the chosen kind that pass the filters. The
// earlier selection is lost. Without a plan the list stays empty.
void TDruckenDialog::RefillObjects()
{
    if (FUpdating > 0)
        return;
    AuswahlListView->clear();
    // A refill brings back the unsorted order, so an arrow left from an earlier click would be
    // misleading.
    AuswahlListView->header()->setSortIndicator(-1, Qt::AscendingOrder);
    const TZETPlan* plan = GetPlan();
    if (!plan)
        return;
    const TDruckArt& art = DruckArten()[size_t(std::max(0, AuswahlComboBox->currentIndex()))];
    const QString filterText = AuswahlfilterEdit->text().isEmpty() ? QStringLiteral("*") : AuswahlfilterEdit->text();
    const TZETTeamsliste* teams = CheckedTeams();
    const bool geaendert = GeaendertAbCheckBox->isChecked();
    const double seit = DateOf(GeaendertAbEdit);
    // Position 0 alone does not settle it: the substitution lists have a single entry, also at 0.
    // Only the box with two entries has the choice of all weeks there.
    const bool alleWochen = ZeitraumComboBox->currentIndex() == 0 && ZeitraumComboBox->count() > 1;
    const int32_t stufe = Stufe();
    // The object is kept as a plain pointer on the first column, where PrepareLink picks it up.
    // Entries that stand for everything carry null.
    auto addItem = [this](const QString& AText, void* AnObject, const QString& ASecond = QString()) {
        auto* item = new QTreeWidgetItem(AuswahlListView, QStringList{AText, ASecond});
        item->setData(0, Qt::UserRole, QVariant::fromValue<void*>(AnObject));
    };
    // Shared by classes, teachers, rooms, subjects and students. An object has to pass every test
    // in turn, and a null list adds nothing.
    auto add = [&](const TMarletDataList* AListe) {
        for (int32_t i = 0; AListe && i < AListe->Count(); ++i) {
            auto* objekt = dynamic_cast<TZETStammobjekt*>(static_cast<TMarletDataObject*>(AListe->Item(i)));
            const auto* planobjekt = dynamic_cast<const TZETPlanobjekt*>(objekt);
            if (!objekt || (planobjekt && planobjekt->NichtVerfuegbar()))
                continue;
            // Students skip the name pattern because its panel is hidden for them; a pattern left
            // over from another kind would otherwise drop them without any visible reason.
            const auto* schueler = dynamic_cast<const TZETSchueler*>(objekt);
            if (!schueler && !MatchesWildcard(objekt->Kuerzel(), filterText, true))
                continue;
            if (!GehoertZuTeams(objekt, teams))
                continue;
            // With all weeks chosen, changes are looked for over the plan's whole period of
            // validity and without substitutions. Otherwise the two date fields bound the search,
            // and the check box decides about the substitutions.
            if (geaendert
                && !(alleWochen ? IstGeaendertSeit(objekt, false, true, seit,
                                                   double(plan->Einstellungen()->GueltigVon()),
                                                   double(plan->Einstellungen()->GueltigBis()))
                                : IstGeaendertSeit(objekt, VertretungsplanInfosCheckBox->isChecked(), true, seit,
                                                   DateOf(ZeitraumAbEdit), DateOf(ZeitraumBisEdit))))
                continue;
            // Students are listed for one grade at a time, the one picked in the grade box.
            if (schueler && schueler->Klassenstufe() != stufe)
                continue;
            if (schueler)
                addItem(GetSchuelerName(schueler, false), objekt, GetKuerzel(schueler->Tutor()));
            else
                addItem(GetObjektAnzeigetext(objekt, true), objekt);
        }
    };
    switch (art.Objekte) {
    case TDruckObjekte::Klassen:
        add(plan->Klassen());
        break;
    case TDruckObjekte::Lehrer:
        // With teacher privacy on, the event list and the time account of the teachers get no
        // entries, and without a selection UpdateControls keeps both buttons disabled. The plans
        // and substitution lists of the teachers are still filled.
        if (!(plan->Einstellungen()->TeacherPrivacy() && art.Formate.size() == 1
              && (art.Formate[0] == TZETLehrerVeranstaltungslisteDruckformat::StaticDataClass()
                  || art.Formate[0] == TZETLehrerSollIstVergleichDruckformat::StaticDataClass())))
            add(plan->Lehrer());
        break;
    case TDruckObjekte::Raeume:
        add(plan->Raeume());
        break;
    case TDruckObjekte::Faecher:
        add(plan->Faecher());
        break;
    case TDruckObjekte::Schueler:
        add(plan->Schueler());
        AuswahlListView->sortItems(0, Qt::AscendingOrder);
        // The arrow is set to match the sorted names, so the next click on this heading turns the
        // order round.
        AuswahlListView->header()->setSortIndicator(0, Qt::AscendingOrder);
        break;
    case TDruckObjekte::Aufsichtsbereiche:
        // Areas are filtered by the teams only.
        for (int32_t i = 0; i < plan->Aufsichtsbereiche()->Count(); ++i) {
            TZETAufsichtsbereich* bereich = plan->Aufsichtsbereiche()->GetItem(i);
            if (GehoertZuTeams(bereich, teams))
                addItem(bereich->Kuerzel(), bereich);
        }
        break;
    case TDruckObjekte::Kurse: {
        // The first part of every course of the grade's classes, after an
        // entry for all students of the grade.
        for (int32_t i = 0; i < plan->Klassen()->Count(); ++i) {
            const TZETKlasse* klasse = plan->Klassen()->GetItem(i);
            // A class without events of its own is skipped, as is one of another grade.
            if (klasse->Stufe() != stufe || !klasse->Veranstaltungen())
                continue;
            for (int32_t k = 0; k < klasse->Veranstaltungen()->Count(); ++k) {
                TZETVeranstaltung* kurs = klasse->Veranstaltungen()->GetItem(k);
                if (!IstErsterKursteil(klasse, kurs))
                    continue;
                addItem(GetObjektlistenText(kurs->Klassen(), true, QString(), nullptr, 26) + QStringLiteral(" / ")
                            + GetVeranstaltungsKursText(kurs),
                        kurs, GetObjektlistenText(kurs->Lehrer(), true));
            }
        }
        // Added last and only if the grade has a course, so a grade without courses shows an empty
        // list. For grade 11 it reads "11 / Alle Schüler des Jahrgangs", and its null object
        // reaches the selection like any other.
        if (AuswahlListView->topLevelItemCount() > 0) {
            auto* alle = new QTreeWidgetItem(
                QStringList{QString::number(stufe) + QStringLiteral(" / Alle Schüler des Jahrgangs")});
            alle->setData(0, Qt::UserRole, QVariant::fromValue<void*>(nullptr));
            AuswahlListView->insertTopLevelItem(0, alle);
        }
        break;
    }
    case TDruckObjekte::Gruppen:
        // Stands at the top even when there are no options or no groups, so this kind has at least
        // one entry to choose.
        addItem(QStringLiteral("(Alle)"), nullptr);
        if (const TTesmarOptions* options = GetOptions(); options && options->Gruppen())
            for (int32_t i = 0; i < options->Gruppen()->Count(); ++i) {
                TZETViewInfo* gruppe = options->Gruppen()->GetItem(i);
                addItem(gruppe->Name(), gruppe);
            }
        break;
    }
    if (art.AlleMarkiert)
        AuswahlListView->selectAll();
}

// Every call empties and refills the same list, so a result is good only until the next call. With
// the team box unticked the list is empty. The dialog keeps ownership.
const TZETTeamsliste* TDruckenDialog::CheckedTeams()
{
    FTeams->Clear();
    if (TeamCheckBox->isChecked())
        if (const TZETPlan* plan = GetPlan())
            GetCheckedTeams(TeamCombobox, plan->Teams(), FTeams.get());
    return FTeams.get();
}

int32_t TDruckenDialog::Stufe() const
{
    return GetImageComboBoxIntValue(StufenComboBox);
}

// Works out the state of all controls afresh from the current choices, so it can be called after
// any change and in any state. It does not look at FUpdating.
void TDruckenDialog::UpdateControls()
{
    const int kind = AuswahlComboBox->currentIndex();
    // The substitution kinds by position: classes, teachers, the three daily lists and the list of
    // substitute teachers. They need a dated period and know no weeks.
    const bool vertretung = kind == 1 || kind == 3 || (kind >= 7 && kind <= 10);
    {
        // Rebuilding the box changes its index, and without the blocker that signal would call
        // this method again from within itself.
        QSignalBlocker block(ZeitraumComboBox);
        const int mode = ZeitraumComboBox->currentIndex();
        ZeitraumComboBox->clear();
        if (vertretung) {
            ZeitraumComboBox->addItem(QStringLiteral("Zeitraum"));
            ZeitraumComboBox->setCurrentIndex(0);
        } else {
            ZeitraumComboBox->addItems({QStringLiteral("Alle Wochen"), QStringLiteral("Wochen von")});
            // Clearing the box loses the choice, so it is restored from the saved position. An
            // empty box gave -1, which becomes 0, all weeks; position 1 is kept.
            ZeitraumComboBox->setCurrentIndex(std::clamp(mode, 0, 1));
        }
    }
    const bool datiert = vertretung || ZeitraumComboBox->currentIndex() == 1;
    ZeitraumAbEdit->setEnabled(datiert);
    ZeitraumBisEdit->setEnabled(datiert);
    // Clearing a ticked box fires its signal, which refills the list and enters this method a
    // second time. That pass finds the box already clear, so it ends there.
    if (vertretung)
        VertretungsplanInfosCheckBox->setChecked(false);
    VertretungsplanInfosCheckBox->setEnabled(!vertretung);
    // Happens when the start is moved past the end. The end is then worked out anew from the start
    // and the number of teaching days.
    if (ZeitraumAbEdit->date() > ZeitraumBisEdit->date())
        SetDate(ZeitraumBisEdit,
                AddUnterrichtstage(GetPlan(), WorkDaysEdit->value(), DateOf(ZeitraumAbEdit), DateOf(ZeitraumAbEdit)));

    // The list's columns: "Name", for students and courses one more.
    if (kind == 6 || kind == 17) {
        AuswahlListView->setColumnCount(2);
        AuswahlListView->setHeaderLabels(
            {QStringLiteral("Name"), kind == 6 ? QStringLiteral("Tutor") : QStringLiteral("Lehrer")});
        AuswahlListView->setColumnWidth(1, 60);
    } else {
        AuswahlListView->setColumnCount(1);
        AuswahlListView->setHeaderLabels({QStringLiteral("Name")});
    }
    // A single column fills the list; two keep their widths.
    AuswahlListView->header()->setStretchLastSection(AuswahlListView->columnCount() == 1);
    AuswahlListView->setColumnWidth(0, 180);
    const bool stufen = kind == 6 || kind == 17;
    // The two panels take turns: students and courses are chosen by grade, the other kinds by name
    // pattern.
    StufenPanel->setVisible(stufen);
    FilterPanel->setVisible(!stufen);
    TeamCombobox->setEnabled(TeamCheckBox->isChecked());
    GeaendertAbEdit->setEnabled(GeaendertAbCheckBox->isChecked());
    // The teams checked show as the box's text.
    QStringList checked;
    for (int i = 0; i < TeamCombobox->count(); ++i)
        if (TeamCombobox->itemData(i, Qt::CheckStateRole).toInt() == Qt::Checked)
            checked << TeamCombobox->itemText(i);
    // Qt shows the placeholder text only while no entry is current, so the index has to be cleared
    // for the checked teams to appear.
    TeamCombobox->setCurrentIndex(-1);
    TeamCombobox->setPlaceholderText(checked.join(QStringLiteral(", ")));

    const TZETDruckformat* format = Druckformat();
    // Of the collections just one entry can be chosen at a time; the other kinds allow several.
    const bool multi = kind != 18;
    AuswahlListView->setSelectionMode(multi ? QAbstractItemView::ExtendedSelection
                                            : QAbstractItemView::SingleSelection);
    AlleMarkierenButton->setEnabled(multi);
    AlleDemarkierenButton->setEnabled(multi);
    const bool auswahl = multi ? !AuswahlListView->selectedItems().isEmpty() : AuswahlListView->currentItem() != nullptr;
    // Collections have no link to look up, so for them the type of the format is enough; the other
    // kinds have to pass HatLink.
    const bool gebaut = multi ? HatLink(format) : dynamic_cast<const TZETSammeldruckformat*>(format) != nullptr;
    const bool enabled = format && auswahl && gebaut;
    SelDruckformatButton->setEnabled(format && EditDruckformatAvailable(format));
    SelDruckformatButton->setToolTip(format && !EditDruckformatAvailable(format)
                                         ? QStringLiteral("Für diese Druckart gibt es noch kein Entwurfsfenster.")
                                         : QString());
    PrintButton->setEnabled(enabled);
    PreviewButton->setEnabled(enabled);
    // The tip explains only a format that cannot be printed yet. If just the selection is missing,
    // the buttons are disabled without one.
    const QString tip = format && !gebaut ? platform::ResStr(SDruckenNichtGebaut) : QString();
    PrintButton->setToolTip(tip);
    PreviewButton->setToolTip(tip);
}

// Answers null when there is no format, no matching link, no selection object or no link for it.
// The link is created from a plain pointer to the selection, so the caller has to declare the
// selection before the link: it is then destroyed after it.
std::unique_ptr<TMarletDxReportLink> TDruckenDialog::PrepareLink(
    std::unique_ptr<TMarletDxReportLinkSelection>& ASelection)
{
    TZETDruckformat* format = Druckformat();
    if (!format || !HatLink(format))
        return nullptr;
    // The time accounts and event lists print the teachers' current target
    // and actual hours.
    ZETStatistik()->UpdateLehrerSollIst(GetPlan());
    ASelection = CreateSelection(QString::fromLatin1(format->ComponentClass()));
    if (!ASelection)
        return nullptr;
    // The list is walked from top to bottom instead of asking for the selected items, so the
    // objects are added in the order the user sees, sorting included.
    for (int i = 0; i < AuswahlListView->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = AuswahlListView->topLevelItem(i);
        if (item->isSelected())
            ASelection->Add(static_cast<TMarletObject*>(item->data(0, Qt::UserRole).value<void*>()));
    }
    std::unique_ptr<TMarletDxReportLink> link = CreateReportLink(ASelection.get());
    if (!link)
        return nullptr;
    link->SetCaption(format->GetDisplayClassName() + QStringLiteral(" \"") + format->Name() + QStringLiteral("\""));
    PrepareFormatLink(format, link.get());
    return link;
}

// Writes the format's settings first and the dialog's values after them. DoPreview calls it again
// on the same link once the format has been edited, so whatever the printout takes from the dialog
// belongs here and not in PrepareLink.
void TDruckenDialog::PrepareFormatLink(TZETDruckformat* AFormat, TMarletDxReportLink* ALink)
{
    TZETDruckformat* format = AFormat;
    TMarletDxReportLink* link = ALink;
    format->AssignToReportLink(link);
    // The type of the link decides which of the dialog's values it receives; a link of none of
    // these types keeps just the settings of its format.
    if (auto* plan = dynamic_cast<TZETPlanReportLink*>(link)) {
        const TZETPlan* p = GetPlan();
        const bool wochen = ZeitraumComboBox->currentIndex() == 1;
        plan->SetAlleWochen(!wochen);
        // For a choice of weeks the two dates are passed through the plan's week functions; with
        // all weeks chosen they go in as they stand, next to the flag set above.
        plan->SetVon(wochen ? double(GetPlanWochenBeginn(p, DateOf(ZeitraumAbEdit))) : DateOf(ZeitraumAbEdit));
        plan->SetBis(wochen ? double(GetPlanWochenEnde(p, DateOf(ZeitraumBisEdit))) : DateOf(ZeitraumBisEdit));
        plan->SetVertretungsplaninfos(VertretungsplanInfosCheckBox->isChecked());
        plan->Bemerkung()->SetText(BemerkungMemo->toPlainText());
    } else if (auto* vertretung = dynamic_cast<TZETVertretungslisteReportLink*>(&*link)) {
        vertretung->SetVon(DateOf(ZeitraumAbEdit));
        vertretung->SetBis(DateOf(ZeitraumBisEdit));
        vertretung->Bemerkung()->SetText(BemerkungMemo->toPlainText());
        // CheckedTeams hands out the dialog's shared list, so it is assigned to the link's own
        // list instead of being kept as a pointer.
        vertretung->Teamliste()->Assign(CheckedTeams());
    } else if (auto* konto = dynamic_cast<TZETLehrerSollIstVergleichReportLink*>(&*link)) {
        konto->SetDruckformat(dynamic_cast<TZETLehrerSollIstVergleichDruckformat*>(format));
        konto->Bemerkung()->SetText(BemerkungMemo->toPlainText());
    } else if (auto* liste = dynamic_cast<TZETVeranstaltungslisteReportLink*>(&*link)) {
        liste->SetDruckformat(dynamic_cast<TZETVeranstaltungslisteDruckformat*>(format));
        liste->Bemerkung()->SetText(BemerkungMemo->toPlainText());
        // The course list prints the students of a year level.
        if (dynamic_cast<TZETKurslisteReportLink*>(liste) != nullptr)
            liste->SetStufe(Stufe());
    }
}

// Called after a finished printout, when the preview closes and before the design window opens, so
// that settings changed on the link survive in the format. A storage without a file name is
// changed in memory only.
void TDruckenDialog::TakeBack(TZETDruckformat* AFormat, TMarletDxReportLink& ALink)
{
    AFormat->AssignFromReportLink(&ALink);
    if (TZETDruckformate* storage = GetDruckformate(); storage && !storage->FileName().isEmpty())
        storage->SaveToFile();
}

// True only if the report was sent to the printer. Every other way out returns false before
// TakeBack, so a cancelled or failed printout leaves the format as it was.
bool TDruckenDialog::DoPrint()
{
    if (AuswahlComboBox->currentIndex() == 18)
        return DoSammeldruck(false);
    std::unique_ptr<TMarletDxReportLinkSelection> selection;
    std::unique_ptr<TMarletDxReportLink> link = PrepareLink(selection);
    if (!link)
        return false;
    try {
        // A logo that cannot be read stops here, before the printer opens.
        link->BeforePrint();
        QPrinter printer(QPrinter::HighResolution);
        // The format cannot be null here, because PrepareLink has already answered null in that
        // case.
        printer.setDocName(Druckformat()->Name());
        const bool go = OnExecutePrintDialog ? OnExecutePrintDialog(printer, this)
                                             : QPrintDialog(&printer, this).exec() == QDialog::Accepted;
        if (!go)
            return false;
        link->Print(printer);
    } catch (const EMarletException& error) {
        // Only the program's own exceptions are reported here; any other type passes on to the
        // caller.
        ShowErrorMessage(error.Message());
        return false;
    }
    TakeBack(Druckformat(), *link);
    return true;
}

void TDruckenDialog::DoPreview()
{
    if (AuswahlComboBox->currentIndex() == 18) {
        DoSammeldruck(true);
        return;
    }
    std::unique_ptr<TMarletDxReportLinkSelection> selection;
    std::unique_ptr<TMarletDxReportLink> link = PrepareLink(selection);
    if (!link)
        return;
    try {
        link->BeforePrint();
        if (OnPreview) {
            OnPreview(*link, this);
        } else {
            // The preview's caption is the format's name; its design
            // command edits the format and shows the pages it now gives.
            TZETDruckformat* format = Druckformat();
            // The report is laid out before the window is created over it.
            link->RebuildReport();
            platform::TReportPreviewWindow window(*link, format->Name(), this);
            if (DruckformatEntwurfVorhanden(format))
                window.SetDesign([this, format, &link](QWidget* AParent) {
                    // The order matters: a page setup changed in the preview first goes into the
                    // format, so that the design window starts from it. Afterwards the format and
                    // the dialog's values are written to the link again, even if the design was
                    // cancelled, and the answer tells the preview whether anything changed.
                    // Capturing the link by reference works because it outlives the window.
                    TakeBack(format, *link);
                    const bool done = ExecuteDruckformatEntwurf(format, AParent);
                    PrepareFormatLink(format, link.get());
                    return done;
                });
            window.Execute();
        }
    } catch (const EMarletException& error) {
        ShowErrorMessage(error.Message());
        return;
    }
    // Runs however the preview was left, unless an exception ended it.
    TakeBack(Druckformat(), *link);
}

// True only when something was printed; looking at the preview and then cancelling gives false.
bool ExecuteDruckenDialog(QWidget* AParent)
{
    TDruckenDialog dialog(AParent);
    return dialog.exec() == QDialog::Accepted;
}
