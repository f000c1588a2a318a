#include "calendar/fAufgabenDialog.h"

#include <QAction>
#include <QCollator>
#include <QComboBox>
#include <QFormLayout>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <vector>

#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uCalendarUtils.h"
#include "calendar/uTeilnehmerDataSource.h"
#include "controls/MarletDxRibbonForm.h"
#include "controls/MarletUrlEdit.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlaneintraege_Format.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uSchluessel.h"
#include "plan/uZusatzkalender.h"
#include "remote/uEmailUtils.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"
#include "views/uGridLayout.h"

namespace fAufgabenDialog_ {
MARLET_RESOURCESTRING(SAdCaption, "Aufgabe");
MARLET_RESOURCESTRING(SAdNeueAufgabe, "Neue Aufgabe");
MARLET_RESOURCESTRING(SAdUeberfaellig, "Diese Aufgabe ist überfällig.");
MARLET_RESOURCESTRING(SAdLoeschenFrage, "Wollen Sie diesen Aufgabe wirklich löschen?");
MARLET_RESOURCESTRING(SAdBestaetigen, "Bestätigen");
MARLET_RESOURCESTRING(SAdKeinRecht, "Sie haben nicht das Recht, Aufgaben zu ändern.");
MARLET_RESOURCESTRING(SAdKeinThema, "Geben Sie ein Thema ein.");
MARLET_RESOURCESTRING(SAdAuswahlOeffnen, "Auswahl öffnen");
MARLET_RESOURCESTRING(SAdAuswahlSchliessen, "Auswahl schließen");
MARLET_RESOURCESTRING(SAdHauptkalender, "Hauptkalender");

// The duration items; free text is taken too.
const char* const DauerItems[] = {"0:05", "0:10", "0:15", "0:30", "0:50", "1:00", "1:30", "2:00",
                                  "2:30", "4:00", "6:00", "8:00", "1T",   "2T",   "5T",   "10T"};
// In the order of TZETErfuellt.
const char* const ErfuelltItems[] = {"0%", "25%", "50%", "75%", "100%", "Abgebrochen"};
// In the order of TZETVisibility.
const char* const VisibleItems[] = {"Für alle", "Nur für Teilnehmer", "Privat"};
const char* const KindTexts[] = {"Person", "Gruppe", "Lehrer", "Schüler", "Raum", "Ressource", "Kurs"};
const char* const AuswahlTitles[] = {"Lehrer", "Schüler", "Räume", "Ressourcen"};

const char* const MemberLayoutKey = "Software\\Korbel Systems\\Tesmar 6\\Main\\TaskDialog\\Member";

const QDate DayZero(1899, 12, 30);
// The lowest date of the date edits stands for "no date".
const QDate NoDate(1900, 1, 1);

QString KindText(TZETTeilnehmerArt AKind)
{
    const int i = int(AKind) & 0x7F;
    return i < int(std::size(KindTexts)) ? QString::fromUtf8(KindTexts[i]) : QString();
}

// The plan list of a selection page.
const TMarletDataList* AuswahlListe(int APage)
{
    TZETPlan* plan = GetPlan();
    switch (APage) {
    case TAufgabenDialog::LehrerAuswahl: return plan->Lehrer();
    case TAufgabenDialog::SchuelerAuswahl: return plan->Schueler();
    case TAufgabenDialog::RaeumeAuswahl: return plan->Raeume();
    case TAufgabenDialog::RessourcenAuswahl: return plan->Ressourcen();
    default: return nullptr;
    }
}
// The participant grid's texts: the kind by name, the role by its code, a
// collision as a mark; editing goes to the data source as it is.
class TTeilnehmerTexts : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;
    QVariant data(const QModelIndex& AIndex, int ARole) const override
    {
        const QVariant value = QIdentityProxyModel::data(AIndex, ARole);
        if (ARole != Qt::DisplayRole)
            return value;
        switch (AIndex.column()) {
        case TTeilnehmerDataSource::tiKonflikt:
            return value.isValid() ? QStringLiteral("!") : QString();
        case TTeilnehmerDataSource::tiArt:
            return KindText(TZETTeilnehmerArt(value.toInt()));
        case TTeilnehmerDataSource::tiRolle: {
            const TMarletDataList* roles = GetPlan()->Verzeichnisse()->Rollen();
            const int i = value.isValid() ? value.toInt() : -1;
            return roles && i >= 0 && i < roles->Count() ? GetSchluesselKuerzel(DataCast<TZETSchluessel>(roles->Item(i)))
                                                         : QString();
        }
        default:
            return value;
        }
    }
};
// A drop-down editor for a grid column whose value is a number: the kind of
// a participant, or the index of its role (-1 for none).
class TChoiceDelegate : public QStyledItemDelegate
{
public:
    using TItems = std::function<QList<QPair<QString, int>>()>;
    TChoiceDelegate(TItems AItems, QObject* AParent) : QStyledItemDelegate(AParent), FItems(std::move(AItems)) {}

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem&, const QModelIndex&) const override
    {
        auto* box = new QComboBox(AParent);
        box->setObjectName(QStringLiteral("ChoiceEditor"));
        for (const auto& [text, value] : FItems())
            box->addItem(text, value);
        return box;
    }
    void setEditorData(QWidget* AnEditor, const QModelIndex& AIndex) const override
    {
        auto* box = static_cast<QComboBox*>(AnEditor);
        const QVariant value = AIndex.data(Qt::EditRole);
        box->setCurrentIndex(std::max(0, box->findData(value.isValid() ? value.toInt() : -1)));
    }
    void setModelData(QWidget* AnEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        const auto* box = static_cast<QComboBox*>(AnEditor);
        AModel->setData(AIndex, box->currentData(), Qt::EditRole);
    }

private:
    TItems FItems;
};

QList<QPair<QString, int>> KindItems()
{
    QList<QPair<QString, int>> items;
    for (int i = 0; i < int(std::size(KindTexts)); ++i)
        items.append({QString::fromUtf8(KindTexts[i]), i});
    return items;
}

QList<QPair<QString, int>> RoleItems()
{
    QList<QPair<QString, int>> items{{QString(), -1}};
    const TMarletDataList* roles = GetPlan()->Verzeichnisse()->Rollen();
    for (int32_t i = 0; roles && i < roles->Count(); ++i)
        items.append({GetSchluesselKuerzel(DataCast<TZETSchluessel>(roles->Item(i))), i});
    return items;
}
} // namespace fAufgabenDialog_

// ---------------------------------------------------------------------------
// The date edit that may be empty

TAufgabeDateEdit::TAufgabeDateEdit(QWidget* AParent) : QDateEdit(AParent)
{
    setCalendarPopup(true);
    setDisplayFormat(QStringLiteral("ddd dd.MM.yyyy"));
    setMinimumDate(fAufgabenDialog_::NoDate);
    setSpecialValueText(QStringLiteral(" "));
    Clear();
}

bool TAufgabeDateEdit::IsEmpty() const { return date() == minimumDate(); }

void TAufgabeDateEdit::Clear() { setDate(minimumDate()); }

double TAufgabeDateEdit::Day() const
{
    return IsEmpty() ? 0 : double(fAufgabenDialog_::DayZero.daysTo(date()));
}

void TAufgabeDateEdit::SetDay(double ADay)
{
    if (ADay == 0)
        Clear();
    else
        setDate(fAufgabenDialog_::DayZero.addDays(qint64(std::floor(ADay))));
}

void TAufgabeDateEdit::keyPressEvent(QKeyEvent* AnEvent)
{
    if (AnEvent->key() == Qt::Key_Delete) {
        Clear();
        AnEvent->accept();
        return;
    }
    // Typing into an empty edit starts from today.
    if (IsEmpty() && !AnEvent->text().isEmpty() && AnEvent->text().at(0).isDigit())
        setDate(QDate::currentDate());
    QDateEdit::keyPressEvent(AnEvent);
}

// ---------------------------------------------------------------------------
// The dialog

TAufgabenDialog::TAufgabenDialog(QWidget* AOwner) : TAbstractDialog(AOwner)
{
    using namespace fAufgabenDialog_;
    setObjectName(QStringLiteral("AufgabenDialog"));
    setWindowTitle(platform::ResStr(SAdCaption));
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumSize(480, 540);
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("KalendereintragDialog"));
    SetStorePlacement(true);
    HasRight = [](const QString& APolicy, int32_t ALevel) { return ::HasRight(APolicy, ALevel); };
    OnMail = [](const TZETAufgabe* AAufgabe) { MailKalendereintrag(AAufgabe); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The ribbon.
    FRibbon = new TMarletRibbon(this);
    FRibbon->setObjectName(QStringLiteral("Ribbon"));
    const int32_t aktionenTab = FRibbon->AddTab(QStringLiteral("tabAktionen"), QStringLiteral("Aktionen"));
    const int32_t aktionen = FRibbon->AddGroup(aktionenTab, QStringLiteral("Aktionen"));
    FSpeichern = new QAction(QStringLiteral("Speichern && schließen"), this);
    FSpeichern->setObjectName(QStringLiteral("SpeichernCommand"));
    FSpeichern->setShortcut(QKeySequence(Qt::Key_F7));
    FEmail = new QAction(QStringLiteral("E-Mail schreiben"), this);
    FEmail->setObjectName(QStringLiteral("EmailCommand"));
    FLoeschen = new QAction(QStringLiteral("Aufgabe löschen"), this);
    FLoeschen->setObjectName(QStringLiteral("LoeschenCommand"));
    for (QAction* a : {FSpeichern, FEmail, FLoeschen}) {
        addAction(a);
        FRibbon->AddAction(aktionen, a, true);
    }
    const int32_t anzeigen = FRibbon->AddGroup(aktionenTab, QStringLiteral("Anzeigen"));
    FAufgabeView = new QAction(QStringLiteral("Aufgabe"), this);
    FAufgabeView->setObjectName(QStringLiteral("AufgabeViewCommand"));
    FPlanungView = new QAction(QStringLiteral("Teilnehmerplanung"), this);
    FPlanungView->setObjectName(QStringLiteral("PlanungViewCommand"));
    for (QAction* a : {FAufgabeView, FPlanungView}) {
        a->setCheckable(true);
        FRibbon->AddAction(anzeigen, a, true);
    }
    // Tasks do not recur: the recurrence command exists but never shows.
    FWiederholung = new QAction(QStringLiteral("Wiederholung"), this);
    FWiederholung->setObjectName(QStringLiteral("WiederholungCommand"));
    FWiederholung->setVisible(false);
    layout->addWidget(FRibbon);

    // The message panel.
    FMessagePanel = new QFrame(this);
    FMessagePanel->setObjectName(QStringLiteral("pnlMEssage"));
    FMessagePanel->setAutoFillBackground(true);
    FMessagePanel->setStyleSheet(QStringLiteral("QFrame#pnlMEssage { background: #FFF4C2; }"));
    auto* messageLayout = new QHBoxLayout(FMessagePanel);
    FMessageLabel = new QLabel(FMessagePanel);
    FMessageLabel->setObjectName(QStringLiteral("lblMEssage"));
    messageLayout->addWidget(FMessageLabel);
    FMessagePanel->setVisible(false);
    layout->addWidget(FMessagePanel);

    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("Pages"));
    layout->addWidget(FPages, 1);

    // Page "Termin".
    auto* termin = new QWidget(FPages);
    termin->setObjectName(QStringLiteral("tshTermin"));
    auto* form = new QGridLayout(termin);
    FTitel = new QLineEdit(termin);
    FTitel->setObjectName(QStringLiteral("edtTitel"));
    FDateStart = new TAufgabeDateEdit(termin);
    FDateStart->setObjectName(QStringLiteral("edtDateStart"));
    FDateFinish = new TAufgabeDateEdit(termin);
    FDateFinish->setObjectName(QStringLiteral("edtDateFinish"));
    FDauer = new QComboBox(termin);
    FDauer->setObjectName(QStringLiteral("cbxDauer"));
    FDauer->setEditable(true);
    for (const char* item : DauerItems)
        FDauer->addItem(QString::fromLatin1(item));
    FDauer->setCurrentIndex(-1);
    FErfuellt = new QComboBox(termin);
    FErfuellt->setObjectName(QStringLiteral("edtErfuellt"));
    for (const char* item : ErfuelltItems)
        FErfuellt->addItem(QString::fromUtf8(item));
    FKategorie = new QComboBox(termin);
    FKategorie->setObjectName(QStringLiteral("edtKategorie"));
    FKalender = new QComboBox(termin);
    FKalender->setObjectName(QStringLiteral("edtKalender"));
    FKalender->addItem(platform::ResStr(SAdHauptkalender));
    FPrioritaet = new QSpinBox(termin);
    FPrioritaet->setObjectName(QStringLiteral("edtPrioritaet"));
    FPrioritaet->setRange(0, 99);
    FPrioritaet->setSpecialValueText(QStringLiteral(" "));
    FVisible = new QComboBox(termin);
    FVisible->setObjectName(QStringLiteral("edtVisible"));
    for (const char* item : VisibleItems)
        FVisible->addItem(QString::fromUtf8(item));
    FNotizen = new TMarletUrlTextEdit(termin);
    FNotizen->setObjectName(QStringLiteral("edtNotizen"));
    FNotizen->setAcceptRichText(false);
    FTeilnehmerListView = new QListWidget(termin);
    FTeilnehmerListView->setObjectName(QStringLiteral("TeilnehmerListView"));
    FTeilnehmerListView->setFlow(QListView::LeftToRight);
    FTeilnehmerListView->setWrapping(true);
    FTeilnehmerListView->setMaximumHeight(60);
    FTeilnehmerListView->setSelectionMode(QAbstractItemView::NoSelection);
    FTeilnehmerButton = new QPushButton(QStringLiteral("Teilnehmer"), termin);
    FTeilnehmerButton->setObjectName(QStringLiteral("TeilnehmerButton"));

    const auto label = [termin](const char* AText, QWidget* ABuddy) {
        auto* l = new QLabel(QString::fromUtf8(AText), termin);
        l->setBuddy(ABuddy);
        return l;
    };
    int row = 0;
    form->addWidget(label("Thema", FTitel), row, 0);
    form->addWidget(FTitel, row++, 1, 1, 3);
    form->addWidget(label("Beginn", FDateStart), row, 0);
    form->addWidget(FDateStart, row, 1);
    form->addWidget(label("Dauer", FDauer), row, 2);
    form->addWidget(FDauer, row++, 3);
    form->addWidget(label("Ende", FDateFinish), row, 0);
    form->addWidget(FDateFinish, row, 1);
    form->addWidget(label("Fortschritt", FErfuellt), row, 2);
    form->addWidget(FErfuellt, row++, 3);
    form->addWidget(label("Kategorie", FKategorie), row, 0);
    form->addWidget(FKategorie, row, 1);
    form->addWidget(label("Priorität", FPrioritaet), row, 2);
    form->addWidget(FPrioritaet, row++, 3);
    form->addWidget(label("Kalender", FKalender), row, 0);
    form->addWidget(FKalender, row, 1);
    form->addWidget(label("Sichtbar", FVisible), row, 2);
    form->addWidget(FVisible, row++, 3);
    form->addWidget(label("Beschreibung", FNotizen), row, 0, Qt::AlignTop);
    form->addWidget(FNotizen, row++, 1, 1, 3);
    form->setRowStretch(row - 1, 1);
    form->addWidget(FTeilnehmerButton, row, 0, Qt::AlignTop);
    form->addWidget(FTeilnehmerListView, row++, 1, 1, 3);
    form->setColumnStretch(1, 1);
    form->setColumnStretch(3, 1);
    FPages->addWidget(termin);

    // Page "Planung".
    auto* planung = new QWidget(FPages);
    planung->setObjectName(QStringLiteral("tshPlanung"));
    auto* planungLayout = new QVBoxLayout(planung);
    auto* buttons = new QHBoxLayout;
    FNeueZeile = new QPushButton(QStringLiteral("Neue Zeile"), planung);
    FNeueZeile->setObjectName(QStringLiteral("NeueZeileButton"));
    FZeileLoeschen = new QPushButton(QStringLiteral("Zeile löschen"), planung);
    FZeileLoeschen->setObjectName(QStringLiteral("ZeileLoeschenButton"));
    FHinzufuegen = new QPushButton(QStringLiteral("Teilnehmer hinzufügen"), planung);
    FHinzufuegen->setObjectName(QStringLiteral("TeilnehmerHinzufuegenButton"));
    FAuswahlButton = new QPushButton(platform::ResStr(SAdAuswahlSchliessen), planung);
    FAuswahlButton->setObjectName(QStringLiteral("AuswahlButton"));
    for (QPushButton* b : {FNeueZeile, FZeileLoeschen, FHinzufuegen, FAuswahlButton})
        buttons->addWidget(b);
    buttons->addStretch(1);
    planungLayout->addLayout(buttons);
    FSplitter = new QSplitter(Qt::Vertical, planung);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    FTeilnehmerGrid = new QTableView(FSplitter);
    FTeilnehmerGrid->setObjectName(QStringLiteral("TeilnehmerGridView"));
    FTeilnehmerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTeilnehmerGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTeilnehmerGrid->horizontalHeader()->setStretchLastSection(true);
    FTeilnehmerGrid->verticalHeader()->setVisible(false);
    FTeilnehmerDataSource = std::make_unique<TTeilnehmerDataSource>();
    FTeilnehmerDataSource->SetEditable(true);
    auto* texts = new TTeilnehmerTexts(FTeilnehmerGrid);
    texts->setSourceModel(FTeilnehmerDataSource.get());
    FTeilnehmerGrid->setModel(texts);
    FTeilnehmerGrid->setItemDelegateForColumn(TTeilnehmerDataSource::tiArt, new TChoiceDelegate(KindItems, FTeilnehmerGrid));
    FTeilnehmerGrid->setItemDelegateForColumn(TTeilnehmerDataSource::tiRolle, new TChoiceDelegate(RoleItems, FTeilnehmerGrid));
    FAuswahlPages = new QTabWidget(FSplitter);
    FAuswahlPages->setObjectName(QStringLiteral("AuswahlPages"));
    for (int i = 0; i < 4; ++i) {
        FAuswahlLists[i] = new QListWidget(FAuswahlPages);
        FAuswahlLists[i]->setObjectName(QStringLiteral("AuswahlList%1").arg(i));
        FAuswahlLists[i]->setSelectionMode(QAbstractItemView::SingleSelection);
        FAuswahlPages->addTab(FAuswahlLists[i], QString::fromUtf8(AuswahlTitles[i]));
        connect(FAuswahlLists[i], &QListWidget::currentItemChanged, this, [this] { UpdateAufgabeControls(); });
        connect(FAuswahlLists[i], &QListWidget::itemDoubleClicked, this, [this] { TeilnehmerHinzufuegen(); });
    }
    RestoreGridLayout(FTeilnehmerGrid->horizontalHeader(), QString::fromLatin1(MemberLayoutKey), QString(),
                      QStringLiteral("TeilnehmerGridView"));
    FSplitter->addWidget(FTeilnehmerGrid);
    FSplitter->addWidget(FAuswahlPages);
    planungLayout->addWidget(FSplitter, 1);
    FPages->addWidget(planung);

    FStatusBar = new QStatusBar(this);
    FStatusBar->setObjectName(QStringLiteral("StatusBar"));
    FStatusBar->setSizeGripEnabled(false);
    layout->addWidget(FStatusBar);

    FLoeschenMsgBox = std::make_unique<TMarletMsgBox>();
    FLoeschenMsgBox->Buttons = TMarletMsgBoxBtns::mbbYesNo;
    FLoeschenMsgBox->Icon = TMarletMsgBoxIcon::mbiQuestion;
    FLoeschenMsgBox->Caption = platform::ResStr(SAdBestaetigen);
    FLoeschenMsgBox->DefaultButton = 2;
    FLoeschenMsgBox->Parent = TMarletMsgBoxParent::mbpActiveWindow;
    FLoeschenMsgBox->SetMsgText({platform::ResStr(SAdLoeschenFrage)});

    connect(FSpeichern, &QAction::triggered, this, [this] { SpeichernUndSchliessen(); });
    connect(FEmail, &QAction::triggered, this, [this] { EmailSchreiben(); });
    connect(FLoeschen, &QAction::triggered, this, [this] { AufgabeLoeschen(); });
    connect(FAufgabeView, &QAction::triggered, this, [this] { ShowPage(TerminPage); });
    connect(FPlanungView, &QAction::triggered, this, [this] { ShowPage(PlanungPage); });
    connect(FTeilnehmerButton, &QPushButton::clicked, this, [this] { ShowPage(PlanungPage); });
    connect(FTitel, &QLineEdit::textChanged, this, [this] {
        if (!LockControlsUpdate())
            UpdateAufgabeControls();
    });
    connect(FDateFinish, &QDateEdit::dateChanged, this, [this] {
        if (!LockControlsUpdate())
            UpdateMessage();
    });
    connect(FNeueZeile, &QPushButton::clicked, this, [this] { NeueZeile(); });
    connect(FZeileLoeschen, &QPushButton::clicked, this, [this] { ZeileLoeschen(); });
    connect(FHinzufuegen, &QPushButton::clicked, this, [this] { TeilnehmerHinzufuegen(); });
    connect(FAuswahlButton, &QPushButton::clicked, this,
            [this] { SetAuswahlOpen(FAuswahlPages->isHidden()); });
    connect(FTeilnehmerGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateAufgabeControls(); });
    // A posted row: the participants are put in order again.
    connect(FTeilnehmerDataSource.get(), &QAbstractItemModel::dataChanged, this, [this] {
        if (!LockControlsUpdate())
            SortTeilnehmer();
    });

    // Creation: the first page, the first selection page, no message; the
    // selection pages of kinds the plan has none of are hidden.
    ShowPage(TerminPage);
    FAuswahlPages->setCurrentIndex(0);
    for (int i = 0; i < 4; ++i) {
        const TMarletDataList* list = AuswahlListe(i);
        FAuswahlPages->setTabVisible(i, list && list->Count() > 0);
    }
    for (int i = 0; i < 4; ++i)
        if (FAuswahlPages->isTabVisible(i)) {
            FAuswahlPages->setCurrentIndex(i);
            break;
        }
    resize(640, 600);
}

TAufgabenDialog::~TAufgabenDialog()
{
    StoreGridLayout(FTeilnehmerGrid->horizontalHeader(), QString::fromLatin1(fAufgabenDialog_::MemberLayoutKey),
                    QString(), QStringLiteral("TeilnehmerGridView"));
    FTeilnehmerGrid->setModel(nullptr);
}

QListWidget* TAufgabenDialog::AuswahlList(int APage) const
{
    return APage >= 0 && APage < 4 ? FAuswahlLists[APage] : nullptr;
}

void TAufgabenDialog::SetTermin(TZETAufgabe* AAufgabe, double AStart, double AFinish, bool AAllDay)
{
    FTermin = AAufgabe;
    FStart = AStart;
    FFinish = AFinish;
    FAllDay = AAllDay;
}

bool TAufgabenDialog::MayEdit() const
{
    return !HasRight || HasRight(QStringLiteral("Tesmar.EditCalendarTasks"), 2);
}

void TAufgabenDialog::LoadControls()
{
    using namespace fAufgabenDialog_;
    TZETPlan* plan = GetPlan();
    FNeu = FTermin == nullptr;
    if (FNeu) {
        TZETAufgabenListe* tasks = plan->Kalender()->Aufgaben();
        FTermin = NewDataObject<TZETAufgabe>(tasks);
        FTermin->SetAnzeige(platform::ResStr(SAdNeueAufgabe));
        FTermin->SetStart(FStart);
        if (FStart != 0)
            FTermin->SetEnde(FStart + 1);
        if (FAllDay)
            FTermin->SetGanztaegig(true);
        tasks->Add(FTermin);
    }
    FillImageComboBox(FKategorie, plan->Verzeichnisse()->Kalendereintragkategorien(), nullptr, true);
    FillKalenderComboBox(FKalender);
    SelectKalenderComboBoxItem(FKalender, FTermin->Kalender());

    FTitel->setText(FTermin->Anzeige());
    FDateStart->SetDay(FStart != 0 ? FTermin->Start() : 0);
    FDateFinish->SetDay(FFinish != 0 ? FTermin->Ende() : 0);
    FDauer->setCurrentIndex(-1);
    FDauer->setEditText(FormatDauer(nullptr, FTermin->Dauer()));
    FKategorie->setCurrentIndex(-1);
    for (int i = 0; i < FKategorie->count(); ++i)
        if (VarToObject(FKategorie->itemData(i)) == FTermin->Kategorie()) {
            FKategorie->setCurrentIndex(i);
            break;
        }
    FErfuellt->setCurrentIndex(std::clamp(int(FTermin->Erfuellt()), 0, int(std::size(ErfuelltItems)) - 1));
    FVisible->setCurrentIndex(std::clamp(int(FTermin->Visibility()), 0, int(std::size(VisibleItems)) - 1));
    FPrioritaet->setValue(std::clamp(int(FTermin->Prioritaet()), 0, 99));
    FNotizen->setPlainText(FTermin->Beschreibung().join(QLatin1Char('\n')));

    FTeilnehmerDataSource->SetTermin(FTermin);
    FUeberfaellig = false;
    UpdateMessage();
    UpdateAufgabeControls();
    FillTeilnehmerListView();
    if (FNeu) {
        FTitel->setFocus();
        FTitel->selectAll();
    }
    FStatusBar->showMessage(FTermin->CreatedBy());
}

void TAufgabenDialog::SaveControls()
{
    if (!FTermin)
        return;
    TZETPlan* plan = GetPlan();
    FTermin->SetAnzeige(FTitel->text());
    FTermin->SetStart(FDateStart->Day());
    FTermin->SetEnde(FDateFinish->Day());
    const float minProStd = plan->Einstellungen() ? plan->Einstellungen()->MinProDefaultStd() : 45.0f;
    FTermin->SetDauer(ParseDauer(FDauer->currentText(), 0, minProStd));
    FTermin->SetKategorie(DataCast<TZETKalendereintragKategorie>(GetImageComboBoxValue(FKategorie)));
    FTermin->SetErfuellt(TZETErfuellt(std::max(0, FErfuellt->currentIndex())));
    FTermin->SetVisibility(TZETVisibility(std::max(0, FVisible->currentIndex())));
    const QString notes = FNotizen->toPlainText();
    FTermin->SetBeschreibung(notes.isEmpty() ? QStringList() : notes.split(QLatin1Char('\n')));
    FTermin->SetPrioritaet(FPrioritaet->value());
    // The calendar chosen; a task that could not move stays where it was
    // (all or nothing). Only a task that lies in no list at all goes into
    // the plan calendar, so that it is never held twice.
    const bool moved = SetAufgabeKalender(FTermin, KalenderComboBoxItem(FKalender, FKalender->currentIndex()));
    if (!moved && !FTermin->Kalender())
        plan->Kalender()->Aufgaben()->Add(FTermin);
}

void TAufgabenDialog::UpdateControls()
{
    UpdateAufgabeControls();
}

void TAufgabenDialog::UpdateMessage()
{
    // Judged by the stored end: once shown, the message stays while the
    // dialog is open.
    if (FTermin && IstTerminUeberfaellig(FTermin))
        FUeberfaellig = true;
    FMessageLabel->setText(FUeberfaellig ? platform::ResStr(fAufgabenDialog_::SAdUeberfaellig) : QString());
    FMessagePanel->setVisible(!FMessageLabel->text().isEmpty());
}

void TAufgabenDialog::UpdateAufgabeControls()
{
    using namespace fAufgabenDialog_;
    const QString topic = FTitel->text();
    setWindowTitle(topic.isEmpty() ? platform::ResStr(SAdCaption) : topic + QStringLiteral(" - ") + platform::ResStr(SAdCaption));
    const bool may = MayEdit();
    FSpeichern->setEnabled(may && !topic.trimmed().isEmpty());
    FSpeichern->setToolTip(!may                      ? platform::ResStr(SAdKeinRecht)
                           : topic.trimmed().isEmpty() ? platform::ResStr(SAdKeinThema)
                                                       : QString());
    FLoeschen->setEnabled(may && FTermin);
    FLoeschen->setToolTip(may ? QString() : platform::ResStr(SAdKeinRecht));
    FEmail->setEnabled(FTermin != nullptr);
    FZeileLoeschen->setEnabled(FTeilnehmerGrid->selectionModel()->hasSelection());
    FHinzufuegen->setEnabled(FocusedAuswahlObject() != nullptr);
    FAuswahlButton->setText(platform::ResStr(FAuswahlPages->isHidden() ? SAdAuswahlOeffnen : SAdAuswahlSchliessen));
    FAufgabeView->setChecked(FPages->currentIndex() == TerminPage);
    FPlanungView->setChecked(FPages->currentIndex() == PlanungPage);
}

void TAufgabenDialog::ShowPage(int APage)
{
    FPages->setCurrentIndex(APage);
    if (APage == PlanungPage)
        FillAuswahlLists();
    UpdateAufgabeControls();
}

void TAufgabenDialog::SetAuswahlOpen(bool AOpen)
{
    FAuswahlPages->setVisible(AOpen);
    UpdateAufgabeControls();
}

void TAufgabenDialog::FillTeilnehmerListView()
{
    FTeilnehmerListView->clear();
    const TZETTeilnehmerListe* participants = FTermin ? FTermin->Teilnehmer() : nullptr;
    for (int32_t i = 0; participants && i < participants->Count(); ++i) {
        const TZETTeilnehmer* p = participants->GetItem(i);
        auto* item = new QListWidgetItem(p->Name(), FTeilnehmerListView);
        item->setToolTip(fAufgabenDialog_::KindText(p->Art()));
        item->setData(Qt::UserRole, GetTeilnehmerImageIndex(p->Art()));
    }
}

void TAufgabenDialog::FillAuswahlLists()
{
    for (int page = 0; page < 4; ++page) {
        QListWidget* list = FAuswahlLists[page];
        const QSignalBlocker blocker(list);
        list->clear();
        const TMarletDataList* objects = fAufgabenDialog_::AuswahlListe(page);
        for (int32_t i = 0; objects && i < objects->Count(); ++i) {
            auto* object = DataCast<TZETDataObject>(objects->Item(i));
            if (!object || FindTeilnehmerIndex(FTermin, object) >= 0)
                continue;
            auto* item = new QListWidgetItem(GetObjektAnzeigetext(object, false), list);
            item->setData(Qt::UserRole, ObjectToVar(object));
        }
    }
}

TZETDataObject* TAufgabenDialog::FocusedAuswahlObject() const
{
    const int page = FAuswahlPages->currentIndex();
    const QListWidget* list = page >= 0 && page < 4 ? FAuswahlLists[page] : nullptr;
    if (!list || FAuswahlPages->isHidden() || !list->currentItem())
        return nullptr;
    return DataCast<TZETDataObject>(VarToObject(list->currentItem()->data(Qt::UserRole)));
}

void TAufgabenDialog::TeilnehmerHinzufuegen()
{
    TZETDataObject* object = FocusedAuswahlObject();
    if (!object || !FTermin)
        return;
    TZETTeilnehmerListe* participants = FTermin->Teilnehmer();
    auto* p = NewDataObject<TZETTeilnehmer>(participants);
    p->SetName(GetObjektAnzeigetext(object, false));
    p->SetDataObject(object);
    // The ID too: in an additional calendar's file the participant finds
    // its plan object again by it.
    p->SetDataObjectID(object->ID());
    if (auto* teacher = DataCast<TZETLehrer>(object)) {
        p->SetEmail(teacher->Email());
        p->SetArt(TZETTeilnehmerArt::tnLehrer);
    } else if (auto* student = DataCast<TZETSchueler>(object)) {
        p->SetEmail(student->Email());
        p->SetArt(TZETTeilnehmerArt::tnSchueler);
    } else if (DataCast<TZETRaum>(object)) {
        p->SetArt(TZETTeilnehmerArt::tnRaum);
    } else if (DataCast<TZETRessource>(object)) {
        p->SetArt(TZETTeilnehmerArt::tnRessource);
    }
    participants->Add(p);
    SortTeilnehmer();
    FillAuswahlLists();
}

void TAufgabenDialog::NeueZeile()
{
    if (!FTermin)
        return;
    FTeilnehmerDataSource->AppendRecord();
    FTeilnehmerDataSource->DataChanged();
    FillTeilnehmerListView();
    const int row = FTeilnehmerDataSource->rowCount() - 1;
    FTeilnehmerGrid->setCurrentIndex(FTeilnehmerGrid->model()->index(row, TTeilnehmerDataSource::tiName));
    UpdateAufgabeControls();
}

void TAufgabenDialog::ZeileLoeschen()
{
    std::vector<TZETTeilnehmer*> rows;
    for (const QModelIndex& index : FTeilnehmerGrid->selectionModel()->selectedRows())
        rows.push_back(FTeilnehmerDataSource->GetRecordHandleByIndex(index.row()));
    FTeilnehmerGrid->clearSelection();
    for (TZETTeilnehmer* p : rows)
        if (p)
            FTeilnehmerDataSource->DeleteRecord(p);
    FTeilnehmerDataSource->DataChanged();
    FillTeilnehmerListView();
    FillAuswahlLists();
    UpdateAufgabeControls();
}

void TAufgabenDialog::SortTeilnehmer()
{
    TZETTeilnehmerListe* participants = FTermin ? FTermin->Teilnehmer() : nullptr;
    if (participants) {
        QCollator collator{QLocale()};
        collator.setCaseSensitivity(Qt::CaseSensitive);
        std::vector<TZETTeilnehmer*> order;
        for (int32_t i = 0; i < participants->Count(); ++i)
            order.push_back(participants->GetItem(i));
        std::stable_sort(order.begin(), order.end(), [&](const TZETTeilnehmer* A, const TZETTeilnehmer* B) {
            if (A->Art() != B->Art())
                return int(A->Art()) < int(B->Art());
            return collator.compare(A->Name(), B->Name()) < 0;
        });
        BeginUpdateControls();
        for (int32_t i = 0; i < int32_t(order.size()); ++i) {
            const int32_t at = participants->IndexOf(order[size_t(i)]);
            if (at != i)
                participants->Move(at, i);
        }
        EndUpdateControls();
    }
    BeginUpdateControls();
    FTeilnehmerDataSource->DataChanged();
    EndUpdateControls();
    FillTeilnehmerListView();
    UpdateAufgabeControls();
}

void TAufgabenDialog::AufgabeLoeschen()
{
    if (!FTermin || !MayEdit())
        return;
    if (FLoeschenMsgBox->Execute() != TMarletMsgBoxResult::mbrYes)
        return;
    FTeilnehmerDataSource->SetTermin(nullptr);
    // The task goes from the calendar that holds it; an additional
    // calendar's file is saved at once, as there is no copy of it to keep.
    TMarletDataAbstractObject* calendar = FTermin->Kalender();
    if (auto* z = DataCast<TZETZusatzkalender>(calendar)) {
        z->Aufgaben()->Remove(FTermin);
        ZusatzkalenderModule()->SaveZusatzkalender(z);
    } else {
        GetPlan()->Kalender()->Aufgaben()->Remove(FTermin);
    }
    FTermin = nullptr;
    FGeloescht = true;
    // Closed with OK and nothing written back, so that the deletion stands.
    SetModalResult(mrOk);
}

void TAufgabenDialog::EmailSchreiben()
{
    if (FTermin && OnMail)
        OnMail(FTermin);
}

void TAufgabenDialog::SpeichernUndSchliessen()
{
    UpdateAufgabeControls();
    // Execute stores the controls on OK.
    if (FSpeichern->isEnabled())
        SetModalResult(mrOk);
}

// ---------------------------------------------------------------------------

bool ExecuteAufgabenDialog(TZETAufgabe* AAufgabe, TZETAufgabe*& ANeu, bool AAllDay, double AStart, double AFinish)
{
    ANeu = nullptr;
    // The copies that a cancel puts back: the plan, and the additional
    // calendar that holds the task (its participants change at once).
    auto planBackup = std::make_unique<TMarletDataMemorySnapshot>(GetPlan());
    planBackup->Request();
    std::unique_ptr<TMarletDataMemorySnapshot> calendarBackup;
    if (auto* z = AAufgabe ? DataCast<TZETZusatzkalender>(AAufgabe->Kalender()) : nullptr) {
        calendarBackup = std::make_unique<TMarletDataMemorySnapshot>(z);
        calendarBackup->Request();
    }
    bool ok = false;
    {
        std::unique_ptr<TAufgabenDialog, void (*)(TAufgabenDialog*)> dialog(
            TMarletForm::CreateForm<TAufgabenDialog>(ShellMainWindow()),
            [](TAufgabenDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
        dialog->SetTermin(AAufgabe, AStart, AFinish, AAllDay);
        // A deleted task closes with OK too, with nothing to store.
        ok = dialog->Execute();
        if (ok && dialog->Neu() && !dialog->Geloescht())
            ANeu = dialog->Termin();
    }
    if (!ok) {
        // The additional calendar first: its participants still refer to
        // the plan's objects, which the plan's rollback replaces.
        if (calendarBackup)
            calendarBackup->Rollback();
        planBackup->Rollback();
        VerbindeZusatzkalenderTeilnehmer();
        ShellRefreshContent(nullptr);
    }
    return ok;
}
