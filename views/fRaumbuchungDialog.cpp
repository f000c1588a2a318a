/*
 * Shows a dialog in which the user creates or edits a room booking held as a TZETZusatzunterricht.
 * Setup stores the arguments, then FormShow makes the booking in the plan if none was passed in
 * and fills the widgets, so the two must run in that order before the dialog executes.
 * Participants are changed directly on the booking, while title, texts, date and times stay in the
 * fields until Confirm writes them. Date, times, time-frame rows and duration mirror one another,
 * and the FUpdating counter keeps their change signals from answering each other. A new booking
 * that was not confirmed is taken out of the plan again by Discard, which the destructor calls.
 */
#include "views/fRaumbuchungDialog.h"

#include "controls/MarletPanels.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlandaten_Zeitrahmen.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Format.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Konflikte.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/uDialogUtils.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTimeEdit>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>
#include <memory>

namespace fRaumbuchungDialog_ {
MARLET_RESOURCESTRING(SRbCaption, "Raumbuchung");
MARLET_RESOURCESTRING(SRbTitel, "Titel");
MARLET_RESOURCESTRING(SRbMitteilung, "Mitteilung");
MARLET_RESOURCESTRING(SRbBemerkung, "Bemerkung");
MARLET_RESOURCESTRING(SRbDatum, "Datum");
MARLET_RESOURCESTRING(SRbDauer, "Dauer");
MARLET_RESOURCESTRING(SRbTeilnehmer, "Teilnehmer");
MARLET_RESOURCESTRING(SRbHinzufuegen, "Teilnehmer hinzufügen");
MARLET_RESOURCESTRING(SRbErsetzen, "Teilnehmer ersetzen");
MARLET_RESOURCESTRING(SRbEntfernen, "Teilnehmer entfernen");
MARLET_RESOURCESTRING(SRbRaeume, "Räume");
MARLET_RESOURCESTRING(SRbKlassen, "Klassen");
MARLET_RESOURCESTRING(SRbLehrer, "Lehrer");
MARLET_RESOURCESTRING(SRbSchueler, "Schüler");
MARLET_RESOURCESTRING(SRbNurTeamraeume, "Nur Räume des Teams");
MARLET_RESOURCESTRING(SRbNurKapazitaet, "Nur ausreichende Kapazität");
MARLET_RESOURCESTRING(SRbNurFachlehrer, "Nur Fachlehrer");
MARLET_RESOURCESTRING(SRbNurTeamlehrer, "Nur Lehrer des Teams");
MARLET_RESOURCESTRING(SRbNurFreie, "Nur freie");
// FormShow fills the %s of this and the next text by plain text replacement, so a translation has
// to keep it or the value does not appear.
MARLET_RESOURCESTRING(SRbErstellt, "Erstellt von %s");
MARLET_RESOURCESTRING(SRbGeaendert, "Zuletzt geändert  am %s");
MARLET_RESOURCESTRING(SRbVergangenheit, "Dieser Termin liegt in der Vergangenheit.");
MARLET_RESOURCESTRING(SRbOK, "OK");
MARLET_RESOURCESTRING(SRbEmail, "E-Mail senden");
MARLET_RESOURCESTRING(SRbEmailFehlt, "Das Versenden per E-Mail ist in dieser Ausgabe noch nicht verfügbar.");
MARLET_RESOURCESTRING(SRbAbbrechen, "Abbrechen");
MARLET_RESOURCESTRING(SRb5, "5 Minuten");
MARLET_RESOURCESTRING(SRb10, "10 Minuten");
MARLET_RESOURCESTRING(SRb15, "15 Minuten");
MARLET_RESOURCESTRING(SRb30, "30 Minuten");
MARLET_RESOURCESTRING(SRb45, "45 Minuten");
MARLET_RESOURCESTRING(SRb60, "1 Stunde");
MARLET_RESOURCESTRING(SRb90, "1,5 Stunden");
MARLET_RESOURCESTRING(SRb120, "2 Stunden");
MARLET_RESOURCESTRING(SRb150, "2,5 Stunden");
MARLET_RESOURCESTRING(SRb180, "3 Stunden");
MARLET_RESOURCESTRING(SRb240, "4 Stunden");
MARLET_RESOURCESTRING(SRb360, "6 Stunden");
MARLET_RESOURCESTRING(SRb480, "8 Stunden");

// Item data role that holds the address of the plan object behind a row; ItemObject reads it back.
// The role one above it holds the sort key of the participant rows.
constexpr int RbObjectRole = Qt::UserRole + 41;
// Minutes for the entries of the duration box, index by index: entry 7 is "1,5 Stunden" and 90
// here. A new duration has to be inserted at the same place in both lists. Entry 0 stands for the
// span currently set, which is why ChooseDuration does not take its minutes from here.
constexpr int RbDauern[] = { 0, 5, 10, 15, 30, 45, 60, 90, 120, 150, 180, 240, 360, 480 };

// The participant order: classes, teachers, rooms (all alike), students,
// groups, resources, by their text.
QString RbSortKey(const TZETStammobjekt* AObjekt)
{
    const QString text = GetObjektAnzeigetext(AObjekt, true);
    if (dynamic_cast<const TZETKlasse*>(AObjekt))
        return QLatin1Char('A') + text;
    if (dynamic_cast<const TZETLehrer*>(AObjekt))
        return QLatin1Char('B') + text;
    // With one key for all rooms none of them sorts before another, so the sort does not put them
    // in order by their names.
    if (dynamic_cast<const TZETRaum*>(AObjekt))
        return QStringLiteral("C");
    if (dynamic_cast<const TZETSchueler*>(AObjekt))
        return QLatin1Char('D') + text;
    if (dynamic_cast<const TZETTeam*>(AObjekt))
        return QLatin1Char('E') + text;
    if (dynamic_cast<const TZETRessource*>(AObjekt))
        return QLatin1Char('F') + text;
    // An object of none of these kinds gets the empty key, which sorts ahead of all lettered ones.
    return QString();
}

// A participant row that sorts by its stored key instead of the text it shows, which keeps the
// kinds of participants in separate blocks.
class TRbItem : public QListWidgetItem
{
public:
    using QListWidgetItem::QListWidgetItem;
    bool operator<(const QListWidgetItem& AOther) const override
    {
        // Plain string comparison by character code, not by locale: within a block a name starting
        // with "Ä" comes after one starting with "Z".
        return data(Qt::UserRole + 42).toString() < AOther.data(Qt::UserRole + 42).toString();
    }
};

// Takes the time of day from a date-time counted in days, rounded to the minute because a fraction
// of a day seldom hits one exactly. 0.34375 * 1440 = 495 minutes gives 08:15.
QTime RbTime(double ADateTime)
{
    const double frac = ADateTime - std::floor(ADateTime);
    // The last half minute of a day rounds up to 1440, which would be hour 24 and an invalid
    // QTime; the remainder turns it into 00:00.
    const int minutes = int(std::lround(frac * 1440.0)) % 1440;
    return QTime(minutes / 60, minutes % 60);
}

// Takes the calendar day from a date-time; the time of day is cut off before decoding.
QDate RbDate(double ADateTime)
{
    int y = 0, m = 0, d = 0;
    platform::DecodeDate(std::floor(ADateTime), y, m, d);
    return QDate(y, m, d);
}

// Creates a list that allows several rows to be selected. The parent matters beyond ownership:
// ActiveList and FormShow find the tab of a list through its parent widget.
QListWidget* RbList(QWidget* AParent, const char* AName)
{
    auto* list = new QListWidget(AParent);
    list->setObjectName(QLatin1String(AName));
    list->setSelectionMode(QAbstractItemView::ExtendedSelection);
    return list;
}
} // namespace fRaumbuchungDialog_

// Builds and connects the widgets from top to bottom of the window, without reading plan data;
// that waits for FormShow. The lambdas look at FUpdating and FEditable when a signal arrives, so
// the connections can be made once here and serve editing and read-only use alike.
TRaumbuchungDialog::TRaumbuchungDialog(QWidget* AOwner)
    : TAbstractDialog(AOwner)
{
    using namespace fRaumbuchungDialog_;
    using platform::ResStr;
    setObjectName(QStringLiteral("RaumbuchungDialog"));
    setWindowTitle(ResStr(SRbCaption));
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("EventDialog"));
    SetStorePlacement(true);

    auto* root = new QVBoxLayout(this);
    FMessagePanel = new TMarletPanel(this);
    FMessagePanel->setObjectName(QStringLiteral("pnlMEssage"));
    auto* messageLayout = new QHBoxLayout(FMessagePanel);
    FMessageLabel = new QLabel(FMessagePanel);
    FMessageLabel->setObjectName(QStringLiteral("lblMEssage"));
    messageLayout->addWidget(FMessageLabel);
    FMessagePanel->Gradient().SetColorBegin(TColor(0xC1C1FF));
    FMessagePanel->Gradient().SetColorEnd(TColor(0xB0B0FF));
    FMessagePanel->Gradient().SetStyle(TMarletGradientStyle::gsLinearV);
    FMessagePanel->Gradient().SetEnabled(true);
    FMessagePanel->SetFrameColor(clRed);
    FMessagePanel->SetShowFrame(true);
    // Stays hidden until UpdateMessage has a text to show.
    FMessagePanel->hide();
    root->addWidget(FMessagePanel);

    auto* form = new QFormLayout;
    FForm = form;
    FInformation = new QLineEdit(this);
    FInformation->setObjectName(QStringLiteral("edtInformation"));
    FMitteilung = new QPlainTextEdit(this);
    FMitteilung->setObjectName(QStringLiteral("edtMitteilung"));
    FMitteilung->setFixedHeight(60);
    FBemerkung = new QLineEdit(this);
    FBemerkung->setObjectName(QStringLiteral("edtBemerkung"));
    form->addRow(ResStr(SRbTitel), FInformation);
    form->addRow(ResStr(SRbMitteilung), FMitteilung);
    form->addRow(ResStr(SRbBemerkung), FBemerkung);
    auto* zeit = new QHBoxLayout;
    FDate = new QDateEdit(this);
    FDate->setObjectName(QStringLiteral("edtDateStart"));
    FDate->setCalendarPopup(true);
    FDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    FTimeStart = new QTimeEdit(this);
    FTimeStart->setObjectName(QStringLiteral("edtWorkTimeStart"));
    FTimeStart->setDisplayFormat(QStringLiteral("HH:mm"));
    FTimeFinish = new QTimeEdit(this);
    FTimeFinish->setObjectName(QStringLiteral("edtWorkTimeFinish"));
    FTimeFinish->setDisplayFormat(QStringLiteral("HH:mm"));
    FStartPos = new QComboBox(this);
    FStartPos->setObjectName(QStringLiteral("cbxStartPos"));
    FStartPos->setMaxVisibleItems(12);
    FFinishPos = new QComboBox(this);
    FFinishPos->setObjectName(QStringLiteral("cbxFinishPos"));
    FFinishPos->setMaxVisibleItems(12);
    zeit->addWidget(FDate);
    zeit->addWidget(FTimeStart);
    zeit->addWidget(FStartPos);
    zeit->addWidget(FTimeFinish);
    zeit->addWidget(FFinishPos);
    form->addRow(ResStr(SRbDatum), zeit);
    FDauer = new QComboBox(this);
    FDauer->setObjectName(QStringLiteral("edtTerminDauer"));
    FDauer->setMaxVisibleItems(13);
    // A placeholder for the span currently set; RefreshDauer replaces its text. It has to stay at
    // index 0, since RefreshDauer and ChooseDuration address it by that number.
    FDauer->addItem(QStringLiteral("X"));
    // The same order as in RbDauern, shifted by the placeholder, so that an index of the box can
    // be used as an index of the array.
    for (const platform::ResString* text : { &SRb5, &SRb10, &SRb15, &SRb30, &SRb45, &SRb60, &SRb90, &SRb120, &SRb150,
                                             &SRb180, &SRb240, &SRb360, &SRb480 })
        FDauer->addItem(ResStr(*text));
    form->addRow(ResStr(SRbDauer), FDauer);
    root->addLayout(form);

    auto* teilnehmer = new QHBoxLayout;
    FTeilnehmer = RbList(this, "TeilnehmerListView");
    // With sorting on, addItem places a row by its key at once, so a row needs its key before it
    // is added.
    FTeilnehmer->setSortingEnabled(true);
    auto* teilnehmerButtons = new QVBoxLayout;
    FAddButton = new QPushButton(ResStr(SRbHinzufuegen), this);
    FAddButton->setObjectName(QStringLiteral("TeilnehmerHinzufuegenButton"));
    FReplaceButton = new QPushButton(ResStr(SRbErsetzen), this);
    FReplaceButton->setObjectName(QStringLiteral("TeilnehmerErsetzenButton"));
    FRemoveButton = new QPushButton(ResStr(SRbEntfernen), this);
    FRemoveButton->setObjectName(QStringLiteral("TeilnehmerEntfernenButton"));
    for (QPushButton* b : { FAddButton, FReplaceButton, FRemoveButton }) {
        // Keeps the participant buttons from taking over the default role when they have the
        // focus, so that OK stays the button Enter presses.
        b->setAutoDefault(false);
        teilnehmerButtons->addWidget(b);
    }
    teilnehmerButtons->addStretch(1);
    auto* teilnehmerBox = new QVBoxLayout;
    teilnehmerBox->addWidget(new QLabel(ResStr(SRbTeilnehmer), this));
    teilnehmerBox->addWidget(FTeilnehmer);
    teilnehmer->addLayout(teilnehmerBox, 1);
    teilnehmer->addLayout(teilnehmerButtons);
    root->addLayout(teilnehmer, 1);

    FAuswahlGroup = new QGroupBox(this);
    FAuswahlGroup->setObjectName(QStringLiteral("AuswahlGroupBox"));
    auto* auswahlLayout = new QVBoxLayout(FAuswahlGroup);
    FPages = new QTabWidget(FAuswahlGroup);
    FPages->setObjectName(QStringLiteral("AuswahlPageControl"));
    // Builds one tab: a list and below it a row of filter boxes, which may be empty. The list and
    // box members are passed by reference because they are created in here.
    auto page = [this](const platform::ResString& ACaption, QListWidget*& AList, const char* AName,
                       std::initializer_list<std::pair<QCheckBox**, const platform::ResString*>> AChecks) {
        auto* widget = new QWidget(FPages);
        auto* layout = new QVBoxLayout(widget);
        AList = RbList(widget, AName);
        AList->setViewMode(QListView::ListMode);
        layout->addWidget(AList, 1);
        auto* checks = new QHBoxLayout;
        // AList refers to the member itself, so this holds for the rooms tab alone, whose row of
        // boxes is kept for later use.
        if (AList == FRaeume)
            FRaumChecks = checks;
        for (const auto& [box, caption] : AChecks) {
            *box = new QCheckBox(platform::ResStr(*caption), widget);
            // The filters are not stored anywhere; FillAuswahl reads the boxes while it rebuilds
            // the lists. The rebuild loses the selection, so the buttons are brought up to date
            // after it.
            connect(*box, &QCheckBox::toggled, this, [this] {
                FillAuswahl();
                UpdateButtons();
            });
            checks->addWidget(*box);
        }
        layout->addLayout(checks);
        FPages->addTab(widget, platform::ResStr(ACaption));
    };
    page(SRbRaeume, FRaeume, "RaeumeListView", { { &FNurTeamraeume, &SRbNurTeamraeume }, { &FNurKapazitaet, &SRbNurKapazitaet } });
    page(SRbKlassen, FKlassen, "KlassenListView", {});
    page(SRbLehrer, FLehrer, "LehrerListView",
         { { &FNurFachlehrer, &SRbNurFachlehrer }, { &FNurTeamlehrer, &SRbNurTeamlehrer }, { &FNurFreie, &SRbNurFreie } });
    page(SRbSchueler, FSchueler, "SchuelerListView", {});
    auswahlLayout->addWidget(FPages);
    root->addWidget(FAuswahlGroup, 1);

    FErstellt = new QLabel(this);
    FErstellt->setObjectName(QStringLiteral("ErstelltLabel"));
    FGeaendert = new QLabel(this);
    FGeaendert->setObjectName(QStringLiteral("GeaendertLabel"));
    root->addWidget(FErstellt);
    root->addWidget(FGeaendert);
    FButtonPanel = new QWidget(this);
    FButtonPanel->setObjectName(QStringLiteral("ButtonPanel"));
    auto* buttons = new QHBoxLayout(FButtonPanel);
    // Mailing a booking needs the mail road, which this edition lacks yet.
    FEmailButton = new QPushButton(ResStr(SRbEmail), FButtonPanel);
    FEmailButton->setObjectName(QStringLiteral("EmailButton"));
    FEmailButton->setEnabled(false);
    FEmailButton->setToolTip(ResStr(SRbEmailFehlt));
    buttons->addWidget(FEmailButton);
    buttons->addStretch(1);
    FOKButton = new QPushButton(ResStr(SRbOK), FButtonPanel);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    FCancelButton = new QPushButton(ResStr(SRbAbbrechen), FButtonPanel);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(FOKButton);
    buttons->addWidget(FCancelButton);
    root->addWidget(FButtonPanel);

    // If Confirm returns false, no modal result is set and the dialog stays open with the input
    // intact.
    connect(FOKButton, &QPushButton::clicked, this, [this] {
        if (FOKButton->isEnabled() && Confirm())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    connect(FAddButton, &QPushButton::clicked, this, [this] { AddParticipant(); });
    connect(FReplaceButton, &QPushButton::clicked, this, [this] { ReplaceParticipant(); });
    connect(FRemoveButton, &QPushButton::clicked, this, [this] { RemoveParticipants(); });
    // A double click works in read-only use too, as the participant list stays enabled there;
    // hence the check.
    connect(FTeilnehmer, &QListWidget::itemDoubleClicked, this, [this] {
        if (FEditable)
            RemoveParticipants();
    });
    connect(FTeilnehmer, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    for (QListWidget* list : { FRaeume, FKlassen, FLehrer, FSchueler }) {
        connect(list, &QListWidget::itemDoubleClicked, this, [this] {
            if (FEditable)
                AddParticipant();
        });
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateButtons(); });
    }
    // The add button depends on the selection in the visible tab, so switching tabs can change its
    // state without any selection having changed.
    connect(FPages, &QTabWidget::currentChanged, this, [this] { UpdateButtons(); });
    // Moving the date can move the booking into or out of the past, so the warning is renewed
    // along with the duration and the buttons.
    connect(FDate, &QDateEdit::dateChanged, this, [this] {
        if (FUpdating > 0)
            return;
        RefreshDauer();
        UpdateButtons();
        UpdateMessage();
    });
    // Typed times lead here and the row boxes follow; the handler of the row boxes below works the
    // other way round.
    for (QTimeEdit* edit : { FTimeStart, FTimeFinish })
        connect(edit, &QTimeEdit::timeChanged, this, [this] {
            if (FUpdating > 0)
                return;
            TimesToPositions();
            UpdateButtons();
        });
    for (QComboBox* box : { FStartPos, FFinishPos })
        connect(box, &QComboBox::currentIndexChanged, this, [this] {
            if (FUpdating > 0)
                return;
            PositionsToTimes();
            UpdateButtons();
        });
    // activated is emitted when the user picks an entry, not by setCurrentIndex. RefreshDauer can
    // therefore go back to entry 0 without changing the end time.
    connect(FDauer, &QComboBox::activated, this, [this](int AIndex) { ChooseDuration(AIndex); });
    resize(560, 720);
}

// Covers the ways of closing that never reach Confirm; after a successful Confirm, Discard leaves
// the booking in the plan.
TRaumbuchungDialog::~TRaumbuchungDialog()
{
    Discard();
}

// Only stores what FormShow needs. A null ATermin, or a change of another kind, leaves FTermin
// null, and FormShow then makes a new booking. A start of 0 means no time was given and is
// replaced, together with the end, by today's times of row 1 of the plan's time frame. Without a
// plan or such a row the start stays 0.
void TRaumbuchungDialog::Setup(TZETAenderung* ATermin, bool AEditable, TZETStammobjekt* APlanobjekt, double AStart,
                               double AFinish)
{
    FTermin = dynamic_cast<TZETZusatzunterricht*>(ATermin);
    FEditable = AEditable;
    FPlanobjekt = APlanobjekt;
    FStart = AStart;
    FFinish = AFinish;
    if (AStart == 0) {
        const TZETPlan* plan = GetPlan();
        TZETTime von = 0;
        TZETTime bis = 0;
        if (plan && GetZeitrahmenzeileZeiten(plan->Einstellungen()->Zeitrahmen(), 1, von, bis)) {
            const double today = std::floor(platform::Clock::Now());
            // Today's whole days plus the time of day of the row: if row 1 begins at 08:00, the
            // fraction 0.333 is added to today's day number. The floor drops any day part the row
            // time might carry.
            FStart = today + (von - std::floor(von));
            FFinish = today + (bis - std::floor(bis));
        }
    }
}

// Loads the dialog from the plan and the booking. The order counts: a new booking has to exist
// before its fields are read, the row boxes need their entries before TimesToPositions selects
// one, and the date and time fields have to be set before FillTeilnehmer checks for conflicts with
// them.
void TRaumbuchungDialog::FormShow()
{
    using namespace fRaumbuchungDialog_;
    TZETPlan* plan = GetPlan();
    if (!plan)
        return;
    // Silences the date, time and row handlers while their widgets are being filled. It is a
    // counter, not a flag, because TimesToPositions raises and lowers it again within this
    // section. The return above comes before the increment, so the two stay balanced.
    ++FUpdating;
    FNeu = FTermin == nullptr;
    FDone = false;
    // Tabs of empty lists go.
    const std::pair<QListWidget*, const TMarletDataList*> tabs[] = {
        { FRaeume, plan->Raeume() }, { FKlassen, plan->Klassen() }, { FLehrer, plan->Lehrer() },
        { FSchueler, plan->Schueler() } };
    // The parent of a list is the page of its tab. Hiding a tab instead of removing it keeps the
    // page and its list in place for FillAuswahl.
    for (const auto& [list, data] : tabs)
        FPages->setTabVisible(FPages->indexOf(list->parentWidget()), data->Count() > 0);
    // The values are read before the booking is made, because making it can change them; Discard
    // puts them back. A mark of -1 means that there was no change log.
    if (FNeu) {
        // Where the change log and the modified flag stood, so that a
        // cancelled booking leaves no trace in either.
        FLogMark = plan->ChangeLog() ? plan->ChangeLog()->OperationCount() : -1;
        FWarGeaendert = plan->Modified();
        FDateiVersion = plan->FileVersion();
        FListenVersion = plan->Aenderungen()->Version();
        FGeaendertAm = plan->Changed();
        FTermin = NewDataObject<TZETZusatzunterricht>(plan->Aenderungen());
        if (FStart != 0) {
            FTermin->SetStart(FStart);
            FTermin->SetEnde(FFinish);
        }
        // Looks up the teacher by the ChangedBy of the booking, so it can only run once the
        // booking exists.
        NeueTeilnehmer(plan);
        AddAenderung(FTermin);
    }
    // A booking opened for a certain object uses the rows of that object's time frame, otherwise
    // those of the plan's settings. May end up null, which TimesToPositions checks for.
    FZeitrahmen = FPlanobjekt ? FPlanobjekt->Timeframe() : plan->Einstellungen()->Zeitrahmen();
    FillZeitrahmenComboBox(FStartPos, FZeitrahmen);
    FillZeitrahmenComboBox(FFinishPos, FZeitrahmen);
    FInformation->setText(FTermin->Information());
    FMitteilung->setPlainText(FTermin->Mitteilung());
    FBemerkung->setText(FTermin->Bemerkung());
    // A booking without a start leaves the fields at the values they had.
    if (FTermin->Start() != 0) {
        FDate->setDate(RbDate(FTermin->Start()));
        FTimeStart->setTime(RbTime(FTermin->Start()));
        FTimeFinish->setTime(RbTime(FTermin->Ende()));
    }
    FErstellt->setText(platform::ResStr(SRbErstellt).replace(QLatin1String("%s"),
                                                              GetUserDisplayName(plan, FTermin->ChangedBy())));
    FGeaendert->setText(platform::ResStr(SRbGeaendert).replace(
        QLatin1String("%s"), FTermin->Modified() != 0
                                 ? QLocale().toString(platform::DateTimeToQDateTime(FTermin->Modified()),
                                                      QStringLiteral("dd.MM.yyyy dddd HH:mm"))
                                 : QString()));
    FillTeilnehmer();
    FillAuswahl();
    UpdateMessage();
    TimesToPositions();
    RefreshDauer();
    WerteAnzeigen();
    --FUpdating;
    // Read-only: everything shows, nothing changes.
    FAuswahlGroup->setVisible(FEditable);
    FButtonPanel->setVisible(FEditable);
    for (QWidget* w : std::initializer_list<QWidget*> { FInformation, FBemerkung, FMitteilung, FDate, FTimeStart,
                                                        FTimeFinish, FStartPos, FFinishPos, FDauer })
        w->setEnabled(FEditable);
    FPages->setCurrentIndex(0);
    UpdateButtons();
}

double TRaumbuchungDialog::CurrentStart() const
{
    const QDate d = FDate->date();
    const QTime t = FTimeStart->time();
    return platform::EncodeDate(d.year(), d.month(), d.day()) + platform::EncodeTime(t.hour(), t.minute(), 0, 0);
}

// Uses the same date field as the start, so a booking lies within one day. An end of 01:00 after a
// start of 23:00 counts as earlier than the start, and UpdateButtons then disables OK.
double TRaumbuchungDialog::CurrentFinish() const
{
    const QDate d = FDate->date();
    const QTime t = FTimeFinish->time();
    return platform::EncodeDate(d.year(), d.month(), d.day()) + platform::EncodeTime(t.hour(), t.minute(), 0, 0);
}

// Turns a row back into its plan object, or null for no row. The address was stored as that of a
// TZETStammobjekt and has to be read as the same type, which is why the fill methods cast before
// storing. The row does not own the object.
TZETStammobjekt* TRaumbuchungDialog::ItemObject(const QListWidgetItem* AItem)
{
    return AItem ? reinterpret_cast<TZETStammobjekt*>(AItem->data(fRaumbuchungDialog_::RbObjectRole).value<quintptr>())
                 : nullptr;
}

// Rebuilds the participant rows from the booking. Red marks a participant who is absent or has a
// time conflict, judged by the date and times in the fields, not by those stored in the booking.
void TRaumbuchungDialog::FillTeilnehmer()
{
    using namespace fRaumbuchungDialog_;
    FTeilnehmer->clear();
    if (!FTermin)
        return;
    const TZETPlanobjektliste* original = FTermin->Original();
    const double von = CurrentStart();
    const double bis = CurrentFinish();
    for (int32_t i = 0; original && i < original->Count(); ++i) {
        auto* objekt = original->GetItem(i);
        // Participants of any other kind remain in the booking but get no row, so they cannot be
        // selected for removal here.
        if (!dynamic_cast<TZETKlasse*>(objekt) && !dynamic_cast<TZETLehrer*>(objekt) && !dynamic_cast<TZETRaum*>(objekt)
            && !dynamic_cast<TZETSchueler*>(objekt))
            continue;
        auto* item = new TRbItem(GetObjektAnzeigetext(objekt, true));
        item->setData(RbObjectRole, QVariant::fromValue(quintptr(static_cast<TZETStammobjekt*>(objekt))));
        // Set before addItem, because the list sorts the row in by this key as it is added.
        item->setData(Qt::UserRole + 42, RbSortKey(objekt));
        const bool warn = FindFehlzeit(objekt, nullptr, false, von, bis, nullptr)
                          || HatZeitkonflikt(objekt, true, true, FTermin, true, von, bis);
        if (warn)
            item->setForeground(QColor(0xc0, 0x00, 0x00));
        FTeilnehmer->addItem(item);
    }
    FTeilnehmer->sortItems();
}

// Rebuilds the four lists of objects on offer, leaving out those already taking part. Classes,
// teachers and students with a time conflict are offered in red, whereas RaumAnbieten drops such
// rooms altogether.
void TRaumbuchungDialog::FillAuswahl()
{
    using namespace fRaumbuchungDialog_;
    const TZETPlan* plan = GetPlan();
    if (!plan || !FTermin)
        return;
    const TMarletWaitCursorScope waitCursor;
    const TZETPlanobjektliste* original = FTermin->Original();
    const TZETKlasse* klasse = nullptr;
    // Stops at the first class found; its team and number of students steer the filters even if
    // further classes take part. Without a class there is no team, so the team filters let
    // everything pass, and the required capacity is 0.
    for (int32_t i = 0; original && i < original->Count() && !klasse; ++i)
        klasse = dynamic_cast<const TZETKlasse*>(original->GetItem(i));
    const TZETTeam* team = klasse ? klasse->Team() : nullptr;
    const int32_t groesse = klasse ? klasse->SchuelerAnzahl() : 0;
    const double von = FTermin->Start();
    const double bis = FTermin->Ende();
    auto fill = [&](QListWidget* AList, const TMarletDataList* AData, const std::function<bool(TZETPlanobjekt*)>& AShow) {
        AList->clear();
        for (int32_t i = 0; AData && i < AData->Count(); ++i) {
            auto* objekt = dynamic_cast<TZETPlanobjekt*>(AData->Item(i));
            // An entry that is not a plan object is skipped too; the test for null has to come
            // first, as AShow works on the object.
            if (!objekt || (original && original->Contains(objekt)) || !AShow(objekt))
                continue;
            auto* item = new QListWidgetItem(GetObjektAnzeigetext(objekt, true), AList);
            item->setData(RbObjectRole, QVariant::fromValue(quintptr(static_cast<TZETStammobjekt*>(objekt))));
            if (HatZeitkonflikt(objekt, true, true, FTermin, true, von, bis))
                item->setForeground(QColor(0xc0, 0x00, 0x00));
        }
    };
    fill(FKlassen, plan->Klassen(), [](TZETPlanobjekt*) { return true; });
    fill(FSchueler, plan->Schueler(), [](TZETPlanobjekt*) { return true; });
    fill(FLehrer, plan->Lehrer(), [&](TZETPlanobjekt* AObjekt) {
        // The static cast relies on this filter being used with the list of teachers alone; the
        // one for rooms below does the same with its list.
        const auto* lehrer = static_cast<const TZETLehrer*>(AObjekt);
        if (FNurFachlehrer->isChecked() && !UnterrichtetFach(lehrer, FTermin->NeuesFach()))
            return false;
        if (FNurTeamlehrer->isChecked() && team && !IstInTeam(lehrer, team))
            return false;
        // Removes exactly those teachers who would otherwise appear in red, as both places ask for
        // the same conflict.
        return !(FNurFreie->isChecked() && HatZeitkonflikt(lehrer, true, true, FTermin, true, von, bis));
    });
    fill(FRaeume, plan->Raeume(), [&](TZETPlanobjekt* AObjekt) {
        return RaumAnbieten(static_cast<const TZETRaum*>(AObjekt), team, groesse, von, bis);
    });
}

// The list on the visible tab, found by comparing its parent with the current page. Classes are
// the fallback, so the result is not null even when no page is current.
QListWidget* TRaumbuchungDialog::ActiveList() const
{
    QWidget* page = FPages->currentWidget();
    for (QListWidget* list : { FLehrer, FSchueler, FRaeume })
        if (list->parentWidget() == page)
            return list;
    return FKlassen;
}

// Adds the first selected object only, even if several rows are selected. The change goes straight
// into the booking.
void TRaumbuchungDialog::AddParticipant()
{
    if (!FTermin || !FEditable)
        return;
    const QList<QListWidgetItem*> selected = ActiveList()->selectedItems();
    if (selected.isEmpty())
        return;
    AddZusatzunterrichtOriginal(FTermin, ItemObject(selected.first()));
    ParticipantsChanged();
}

void TRaumbuchungDialog::ReplaceParticipant()
{
    if (!FTermin || !FEditable)
        return;
    const QList<QListWidgetItem*> neu = ActiveList()->selectedItems();
    const QList<QListWidgetItem*> alt = FTeilnehmer->selectedItems();
    if (neu.isEmpty() || alt.isEmpty())
        return;
    // Both objects are read from rows that ParticipantsChanged is going to delete, so the refresh
    // has to wait until the exchange is complete.
    RemoveZusatzunterrichtOriginal(FTermin, ItemObject(alt.first()));
    AddZusatzunterrichtOriginal(FTermin, ItemObject(neu.first()));
    ParticipantsChanged();
}

void TRaumbuchungDialog::RemoveParticipants()
{
    if (!FTermin || !FEditable)
        return;
    // Collects the objects first, so that the removal works on plan objects and no longer depends
    // on the rows.
    std::vector<TZETStammobjekt*> objekte;
    for (QListWidgetItem* item : FTeilnehmer->selectedItems())
        objekte.push_back(ItemObject(item));
    if (objekte.empty())
        return;
    for (TZETStammobjekt* objekt : objekte)
        RemoveZusatzunterrichtOriginal(FTermin, objekt);
    ParticipantsChanged();
}

// Refreshes both sides, because an object that joins leaves the lists on offer and one that goes
// returns to them, and a different first class changes team and size. The buttons come last, since
// refilling has cleared the selections they depend on.
void TRaumbuchungDialog::ParticipantsChanged()
{
    FillTeilnehmer();
    FillAuswahl();
    UpdateButtons();
}

// Recomputes the state of all participant buttons and of OK from selection, edit mode and times.
// Whatever changes one of these has to call it, as nothing polls.
void TRaumbuchungDialog::UpdateButtons()
{
    if (!FTermin) {
        for (QPushButton* b : { FAddButton, FReplaceButton, FRemoveButton, FOKButton })
            b->setEnabled(false);
        return;
    }
    const bool teilnehmer = !FTeilnehmer->selectedItems().isEmpty();
    FAddButton->setEnabled(FEditable && !ActiveList()->selectedItems().isEmpty());
    FRemoveButton->setEnabled(FEditable && teilnehmer);
    FReplaceButton->setEnabled(FEditable && teilnehmer);
    // An end before the start cannot be confirmed either.
    FOKButton->setEnabled(Bestaetigbar() && CurrentFinish() > CurrentStart());
}

// The first participants of a new booking: the object the dialog was opened for, if any, and the
// teacher whose user name the booking carries, if one is found.
void TRaumbuchungDialog::NeueTeilnehmer(TZETPlan* APlan)
{
    if (FPlanobjekt)
        AddZusatzunterrichtOriginal(FTermin, FPlanobjekt);
    if (TZETLehrer* lehrer = FindLehrerByUserName(APlan, FTermin->ChangedBy()))
        AddZusatzunterrichtOriginal(FTermin, lehrer);
}

// Decides whether a room appears in the list. The team filter counts only if a class with a team
// takes part, and the capacity filter lets a room pass that fits exactly: for 28 students 24
// places are too few and 28 are enough.
bool TRaumbuchungDialog::RaumAnbieten(const TZETRaum* ARaum, const TZETTeam* ATeam, int32_t AGroesse, double AVon,
                                      double ABis) const
{
    if (FNurTeamraeume->isChecked() && ATeam && !IstInTeam(ARaum, ATeam))
        return false;
    // An occupied room is never offered.
    if (HatZeitkonflikt(ARaum, true, true, FTermin, true, AVon, ABis))
        return false;
    return !(FNurKapazitaet->isChecked() && ARaum->Kapazitaet() < AGroesse);
}

// A booking needs at least one room before OK becomes available. Reads FTermin without a check, so
// the caller has to make sure that there is one, as UpdateButtons does.
bool TRaumbuchungDialog::Bestaetigbar() const
{
    const TZETPlanobjektliste* original = FTermin->Original();
    for (int32_t i = 0; original && i < original->Count(); ++i)
        if (dynamic_cast<const TZETRaum*>(original->GetItem(i)))
            return true;
    return false;
}

QString TRaumbuchungDialog::Warnung(bool AVergangen) const
{
    return AVergangen ? platform::ResStr(fRaumbuchungDialog_::SRbVergangenheit) : QString();
}

// Called by Confirm once the fields have been written, so the booking already has its final values
// when its status becomes published.
void TRaumbuchungDialog::Uebernehmen()
{
    FTermin->SetAenderungsstatus(TZETAenderungsStatus::aePublished);
}

// Selects the rows that match the typed times. FUpdating is raised because selecting a row would
// otherwise run PositionsToTimes and overwrite the input: 08:10 would jump to the start of its
// row.
void TRaumbuchungDialog::TimesToPositions()
{
    ++FUpdating;
    const double start = CurrentStart();
    const double finish = CurrentFinish();
    FStartPos->setCurrentIndex(FZeitrahmen ? FindZeitrahmenzeile(FZeitrahmen, start - std::floor(start)) : -1);
    // Looks one minute before the end, because an end often equals the start of the next row. If
    // one row runs to 08:45 and the next begins then, 08:44 finds the row that ends. The whole
    // days are cut off after the subtraction, so an end at 00:00 becomes 23:59 and not a negative
    // time.
    const double ende = finish - 1.0 / 86400.0 * 60.0;
    FFinishPos->setCurrentIndex(FZeitrahmen ? FindZeitrahmenzeile(FZeitrahmen, ende - std::floor(ende)) : -1);
    --FUpdating;
}

// The way back: puts the start of the first chosen row and the end of the second into the time
// fields. The index of a box serves directly as row number, so the boxes have to list the rows in
// the order of the time frame. Without a selection the time stays as it is.
void TRaumbuchungDialog::PositionsToTimes()
{
    ++FUpdating;
    TZETTime von = 0;
    TZETTime bis = 0;
    if (FStartPos->currentIndex() >= 0 && GetZeitrahmenzeileZeiten(FZeitrahmen, FStartPos->currentIndex(), von, bis))
        FTimeStart->setTime(fRaumbuchungDialog_::RbTime(von));
    if (FFinishPos->currentIndex() >= 0 && GetZeitrahmenzeileZeiten(FZeitrahmen, FFinishPos->currentIndex(), von, bis))
        FTimeFinish->setTime(fRaumbuchungDialog_::RbTime(bis));
    --FUpdating;
}

// Shows the span between start and end as entry 0 and remembers its minutes, so that choosing this
// entry later brings the same length back.
void TRaumbuchungDialog::RefreshDauer()
{
    const double start = CurrentStart();
    const double finish = CurrentFinish();
    FDauer->setItemText(0, FormatZeitspanne(start, finish));
    FAktuelleDauer = MinutenZwischen(start, finish);
    FDauer->setCurrentIndex(0);
}

// Keeps the start and moves the end: 08:15 with "1,5 Stunden" gives 09:45. An index outside the
// array counts as entry 0, the length noted by the last RefreshDauer.
void TRaumbuchungDialog::ChooseDuration(int AIndex)
{
    using namespace fRaumbuchungDialog_;
    if (AIndex < 0 || AIndex >= int(std::size(RbDauern)))
        AIndex = 0;
    const int minutes = AIndex == 0 ? FAktuelleDauer : RbDauern[AIndex];
    // QTime wraps at midnight, so 23:00 plus two hours gives 01:00 on the same date and OK is
    // disabled. The change signal of the field updates the rows and buttons, but not the warning,
    // hence the call below.
    FTimeFinish->setTime(FTimeStart->time().addSecs(minutes * 60));
    UpdateMessage();
}

// Compares the present moment with the end, so a booking that is still running gives no warning.
// The panel is visible exactly when there is a text.
void TRaumbuchungDialog::UpdateMessage()
{
    const QString text = FTermin ? Warnung(platform::Clock::Now() > CurrentFinish()) : QString();
    FMessageLabel->setText(text);
    FMessagePanel->setVisible(!text.isEmpty());
}

// Writes the fields into the booking and returns false, with the booking untouched, if the span is
// empty or reversed. FDone is set last, because from then on Discard no longer removes a new
// booking.
bool TRaumbuchungDialog::Confirm()
{
    if (!FTermin)
        return false;
    TZETDateTime start = 0;
    TZETDateTime finish = 0;
    // A span outside the planning period is reported and still stored.
    GetZeitspanne(FDate->date(), FDate->date(), FTimeStart->time(), FTimeFinish->time(), false, false, start, finish);
    if (start == 0 || finish == 0 || finish <= start)
        return false;
    FTermin->SetStart(start);
    FTermin->SetEnde(finish);
    FTermin->SetInformation(FInformation->text());
    FTermin->SetMitteilung(FMitteilung->toPlainText());
    FTermin->SetBemerkung(FBemerkung->text());
    Uebernehmen();
    // The start may have changed, so the list of changes is sorted again.
    if (TZETPlan* plan = GetPlan())
        plan->Aenderungen()->Sort();
    FDone = true;
    return true;
}

// Undoes a new booking that was not confirmed; an existing or confirmed one stays in the plan. The
// fields are reset at the end, so a second call does nothing.
void TRaumbuchungDialog::Discard()
{
    if (FNeu && !FDone && FTermin) {
        if (TZETPlan* plan = GetPlan()) {
            TMarletDataChangeLog* log = plan->ChangeLog();
            // While the log still holds everything recorded since the
            // booking was made, those records go with it; once they were
            // sent, the removal is recorded like any other.
            if (log && FLogMark >= 0 && log->OperationCount() >= FLogMark) {
                log->Lock();
                plan->Aenderungen()->Remove(FTermin);
                log->Unlock();
                // Drops records from the end of the log until it is back at the mark: with a mark
                // of 120 and 123 records the last three go, and everything recorded earlier stays.
                while (log->Enabled() && log->OperationCount() > FLogMark)
                    log->DropLastOperation();
                // Nobody saw those versions: the counters go back too.
                plan->SetFileVersion(FDateiVersion);
                plan->Aenderungen()->SetVersion(FListenVersion);
                plan->SetChanged(FGeaendertAm);
                // Cleared only if the plan was unmodified before; otherwise earlier changes would
                // no longer count as unsaved.
                if (!FWarGeaendert)
                    plan->SetModified(false);
            } else {
                plan->Aenderungen()->Remove(FTermin);
            }
        }
        FTermin = nullptr;
    }
    FLogMark = -1;
    FNeu = false;
}

// Handles Escape and Enter itself and leaves all other keys to the base class.
void TRaumbuchungDialog::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        AEvent->accept();
        return;
    }
    // OK is the default button: Enter presses it, as the button shows. Only
    // the keys the fields leave alone arrive here (the message field takes
    // Enter as a new line).
    if ((AEvent->key() == Qt::Key_Return || AEvent->key() == Qt::Key_Enter)
        && !(AEvent->modifiers() & ~Qt::KeypadModifier)) {
        // In read-only use the button row is hidden, so Enter does nothing there. The event is
        // accepted all the same and does not travel on.
        if (FOKButton && FOKButton->isVisible() && FOKButton->isEnabled())
            FOKButton->click();
        AEvent->accept();
        return;
    }
    TAbstractDialog::keyPressEvent(AEvent);
}

// Runs the dialog and returns true if it was confirmed with a booking, which ATermin then points
// to. On cancel ATermin keeps its value.
bool ExecuteRaumbuchungDialog(TZETAenderung*& ATermin, bool AEditable, TZETStammobjekt* APlanobjekt, double AStart,
                              double AFinish)
{
    // The deleter frees the form through FreeForm on each way out, so neither return needs its own
    // clean-up. The booking has to be fetched while the dialog still exists.
    std::unique_ptr<TRaumbuchungDialog, void (*)(TRaumbuchungDialog*)> dialog(
        TMarletForm::CreateForm<TRaumbuchungDialog>(ShellMainWindow()),
        [](TRaumbuchungDialog* ADialog) { TMarletForm::FreeForm(ADialog); });
    dialog->Setup(ATermin, AEditable, APlanobjekt, AStart, AFinish);
    dialog->FormShow();
    if (!dialog->Execute())
        return false;
    ATermin = dialog->Termin();
    return ATermin != nullptr;
}
