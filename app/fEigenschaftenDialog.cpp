/*
 * Shows and edits a plan's properties on ten stacked pages, three of which have a visible tab. The
 * constructor builds the pages, the show event fills them from the current plan through FormShow
 * and FillSettings, and OK runs FormCloseQuery, which checks the dates and lets WriteSettings
 * store the controls in one go; Cancel stores none of them. The week list depends on the planning
 * period: UpdateWeekList rebuilds it and UpdateWeekSummary recounts it. FFilling keeps the
 * controls' signals from starting that work while the code itself sets values.
 */
#include "app/fEigenschaftenDialog.h"

#include "app/fBemerkungDialog.h"
#include "app/fMain.h"
#include "controls/MarletListView.h"
#include "controls/VclColors.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"
#include "plan/uSite.h"
#include "plan/uStatistik.h"
#include "remote/MarletRemoteClient.h"
#include "remote/MarletRemoteStorageServiceProxy.h"
#include "remote/MarletTCPRemoteChannel.h"
#include "remote/uRemoteClient.h"
#include "views/uDialogUtils.h"
#include "views/uOptions.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QDoubleSpinBox>
#include <QFileInfo>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QSpinBox>
#include <QStackedWidget>
#include <QTabBar>
#include <QTableWidget>
#include <QTextBrowser>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>
#include <memory>

namespace fEigenschaftenDialog_ {
MARLET_RESOURCESTRING(SEigCaption, "Plan-Eigenschaften");
MARLET_RESOURCESTRING(SEigOK, "OK");
MARLET_RESOURCESTRING(SEigCancel, "Abbrechen");
MARLET_RESOURCESTRING(SEigDateError,
                      "Falsche Datumangaben. Das Startdatum muss kleiner als das Enddatum sein und die "
                      "Planversionsdaten dürfen nicht außerhalb des Planungszeitraums liegen.");
MARLET_RESOURCESTRING(SEigSpanError,
                      "Die Zeitspanne zwischen Startdatum und Enddatum beträgt mehr als drei Jahre. Der "
                      "Planungszeitraum darf nicht mehr als drei Jahre sein.");
MARLET_RESOURCESTRING(SEigNoOptions, "Der Dialog \"Optionen\" fehlt noch.");
// The values are the weeks left, the number of unticked weeks and their calendar week numbers:
// with 40 rows and two weeks unticked the text starts "38 Unterrichtswochen, ausgenommen 2
// Woche(n)".
MARLET_RESOURCESTRING(SWeekSummary, "%d Unterrichtswochen, ausgenommen %d Woche(n) %s");
MARLET_RESOURCESTRING(SPeriodWeeks, "Planungszeitraum: %d Wochen");
MARLET_RESOURCESTRING(SOldItems, " (%s alte)");
MARLET_RESOURCESTRING(STermineCount, "%d verplant(e), %d unverplant(e) Termine");

// Tab captions by page index. The order must match the page array in the constructor and the
// values of TEigenschaftenSeite, since SetActivePage and ActivePage cast between the enum and the
// index.
const char* const PageNames[] = {"Allgemein",    "Daten",         "Bemerkung",  "Zeitraum", "Statistik",
                                 "Stundenplan",  "Termine",       "Bezeichnungen", "Datenschutz", "Kursplan"};
constexpr int PageCount = 10;
// The tabs a user ever sees; the others are reached only by number.
constexpr int VisibleTabs = 3;

// The 20 labels and their hints, in the order the plan stores them.
const char* const LabelNames[20][2] = {
    {"Klasse", ""},       {"Klassen", ""},          {"Lehrer", ""},         {"Lehrer", "Plural"},
    {"Raum", ""},         {"Räume", "Plural"},      {"Fach", ""},           {"Fächer", "Plural"},
    {"Schüler", ""},      {"Schüler", "Plural"},    {"Pos", ""},            {"Dauer", ""},
    {"Klassenleitung", ""}, {"Klassenraum", ""},    {"VLehrer", ""},        {"VFach", ""},
    {"VRaum", ""},        {"Original Lehrer", ""},  {"Original Fach", ""},  {"Original Raum", ""}};

// The appointment contents the page "Termine" styles, with their row
// captions.
struct TInhaltDef
{
    const char* Caption;
    // Getter of TZETTermininhalte as a member pointer. It is const yet returns a modifiable entry,
    // so the same table serves FillSettings for reading and WriteSettings for storing.
    TZETTermininhalt* (TZETTermininhalte::*Entry)() const;
};
// Row i here belongs to FInhalte[i], because BuildTermine walks this table to create its rows.
// FillSettings and WriteSettings pair the two by index alone, so FInhalte must not be sorted or
// added to on its own.
const TInhaltDef InhaltDefs[] = {
    {"Klasse", &TZETTermininhalte::Klasse},         {"Lehrer", &TZETTermininhalte::Lehrer},
    {"Raum", &TZETTermininhalte::Raum},             {"Fach", &TZETTermininhalte::Fach},
    {"Block", &TZETTermininhalte::Block},           {"Veranstaltungsnummer", &TZETTermininhalte::Veranstaltung},
    {"Woche", &TZETTermininhalte::Woche},           {"Periode", &TZETTermininhalte::Periode},
    {"Zeit", &TZETTermininhalte::Zeit},             {"Bemerkung", &TZETTermininhalte::Bemerkung}};

// The colours offered for an appointment content; "Keine" means none.
struct TColorDef
{
    const char* Name;
    TColor Color;
};
// The box entries carry the colour value as item data, and SelectColor and WriteSettings go by
// that value, so names and order can change without affecting stored plans.
const TColorDef ColorDefs[] = {{"Keine", clNone},      {"Schwarz", clBlack},  {"Dunkelrot", clMaroon},
                               {"Grün", clGreen},      {"Oliv", clOlive},     {"Marine", clNavy},
                               {"Violett", clPurple},  {"Petrol", clTeal},    {"Grau", clGray},
                               {"Silber", clSilver},   {"Rot", clRed},        {"Hellgrün", clLime},
                               {"Gelb", clYellow},     {"Blau", clBlue},      {"Magenta", clFuchsia},
                               {"Türkis", clAqua},     {"Weiß", clWhite}};

// The literals hold umlauts in UTF-8 and are decoded as such; despite the name nothing is
// translated.
QString Tr(const char* AText)
{
    return QString::fromUtf8(AText);
}

QString DateTimeText(double AValue)
{
    return platform::FormatDateTime(QStringLiteral("dddddd, tt"), AValue);
}

// The date boxes hold no date as their minimum, shown blank.
constexpr int NoDateYear = 1899;

// A value of 0 or less means no date and becomes 30.12.1899, the minimum of the date boxes.
// Otherwise floor drops the time of day: 45000.75 is taken as day 45000.
QDate ToQDate(double ADay)
{
    if (ADay <= 0)
        return QDate(NoDateYear, 12, 30);
    return platform::DateTimeToQDateTime(std::floor(ADay)).date();
}

// Counterpart of ToQDate: dates up to the end of 1899 and invalid ones come back as 0, so an empty
// box that is stored and read again stays empty. Callers test for > 0 to see whether a date was
// given.
double FromQDate(const QDate& ADate)
{
    if (!ADate.isValid() || ADate.year() <= NoDateYear)
        return 0;
    return platform::QDateTimeToDateTime(QDateTime(ADate, QTime(0, 0)));
}

QDateEdit* NewDateBox(QWidget* AParent)
{
    auto* box = new QDateEdit(AParent);
    box->setCalendarPopup(true);
    box->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    box->setMinimumDate(QDate(NoDateYear, 12, 30));
    // Qt shows this text instead of the date while the box is at its minimum. It is a blank
    // because an empty string would switch the special text off.
    box->setSpecialValueText(QStringLiteral(" "));
    return box;
}

// Counts the items whose end, as AEnd gives it, lies before AVon. An end equal to AVon is not old:
// with AVon = 45000 an end of 44999.5 counts and 45000 does not. A null list gives 0, as the loop
// condition tests the pointer before it asks for Count.
template <class L, class F>
int32_t CountOld(const L* AList, double AVon, F AEnd)
{
    int32_t old = 0;
    for (int32_t i = 0; AList && i < AList->Count(); ++i)
        if (AEnd(AList->GetItem(i)) < AVon)
            ++old;
    return old;
}
} // namespace fEigenschaftenDialog_

// Both numbers are written with the default locale's digit grouping, so 1234 becomes "1.234" under
// German settings. The part about old items is left off when AOld is 0 or less.
QString CountItemText(int32_t ACount, const QString& AName, int32_t AOld)
{
    using namespace fEigenschaftenDialog_;
    const QLocale locale;
    QString text = locale.toString(ACount) + QLatin1Char(' ') + AName;
    if (AOld > 0)
        text += QLatin1Char(' ') + platform::FormatTemplate(platform::ResStr(SOldItems), {locale.toString(AOld)});
    return text;
}

// Collects the rows of the first page. The file rows come from the remote storage while a client
// is connected, otherwise from the local file if it exists; with neither, the list starts at the
// product version. Rows of one group are added one after another, as FillGroupedList needs.
std::vector<TEigenschaftZeile> GetAllgemeinZeilen(const TZETPlan* APlan)
{
    using namespace fEigenschaftenDialog_;
    std::vector<TEigenschaftZeile> rows;
    // Empty values are dropped here, which is why the calls below pass them without checks. A row
    // without a caption, such as the further name lines, keeps an empty caption and gets no colon.
    auto add = [&rows](const char* AGroup, const QString& ACaption, const QString& AValue) {
        if (!AValue.isEmpty())
            rows.push_back({Tr(AGroup), ACaption.isEmpty() ? QString() : ACaption + QLatin1Char(':'), AValue});
    };
    if (!APlan)
        return rows;
    // 0 stands for no recorded change; the empty text makes add leave the row out.
    const QString changed = APlan->Changed() != 0 ? DateTimeText(APlan->Changed()) : QString();
    TMarletRemoteStorageServiceProxy* storage = RemoteStorage();
    if (storage && RemoteClient() && RemoteClient()->Connected()) {
        add("Allgemein", Tr("Dateiname"), storage->FileName());
        add("Allgemein", Tr("Datei GUID"), TMarletGuid(storage->FileID()).ToString());
        add("Allgemein", Tr("Host"), RemoteChannel() ? RemoteChannel()->RemoteHost() : QString());
        add("Allgemein", Tr("ETag"), QString::number(APlan->FileVersion()));
        add("Allgemein", Tr("Letzte Planänderung"), changed);
    } else if (!APlan->FileName().isEmpty() && QFileInfo::exists(APlan->FileName())) {
        const QFileInfo info(APlan->FileName());
        add("Allgemein", Tr("Dateiname"), info.fileName());
        add("Allgemein", Tr("Ort"), QDir::toNativeSeparators(info.absolutePath()) + QDir::separator());
        add("Allgemein", Tr("Größe"), FormatFileSize(info.size()));
        auto fileTime = [](const QDateTime& ATime) {
            return ATime.isValid() ? DateTimeText(platform::QDateTimeToDateTime(ATime)) : QString();
        };
        // Where the file system reports no creation time, the last modification stands in, so both
        // rows can then show the same time.
        add("Allgemein", Tr("Erstellt"), fileTime(info.birthTime().isValid() ? info.birthTime() : info.lastModified()));
        add("Allgemein", Tr("Geändert"), fileTime(info.lastModified()));
        add("Allgemein", Tr("Letzte Planänderung"), changed);
    }
    add("Allgemein", Tr("Produktversion"), APlan->ProductVersion());
    if (const TZETBesitzer* owner = APlan->Besitzer()) {
        add("Besitzer", Tr("Standort"), owner->Site());
        add("Besitzer", Tr("Bemerkung"), owner->Remarks());
        add("Besitzer", Tr("Kundennummer"), owner->Identifikation());
        add("Besitzer", Tr("Name"), owner->DisplayName());
        add("Besitzer", QString(), owner->Name1());
        add("Besitzer", QString(), owner->Name2());
        add("Besitzer", QString(), owner->Name3());
        add("Besitzer", Tr("Strasse"), owner->Strasse());
        // trimmed removes the separating blank when one part is missing; with both missing it
        // leaves an empty text, so that the row is dropped.
        add("Besitzer", Tr("Ort"), (owner->PLZ() + QLatin1Char(' ') + owner->Stadt()).trimmed());
        add("Besitzer", Tr("Region"), owner->Region());
        add("Besitzer", Tr("Land"), owner->Land());
        add("Besitzer", Tr("Schulart"), owner->Schultyp());
        add("Besitzer", Tr("Verantwortlich"), owner->Verantwortlich());
        add("Besitzer", Tr("E-Mail"), owner->Email());
    }
    if (const TTesmarOptions* options = GetOptions()) {
        add("Autor", Tr("Name"), options->UserName());
        add("Autor", Tr("E-Mail"), options->UserEmail());
        add("Autor", Tr("Telefon"), options->UserPhone1());
        add("Autor", Tr("Telefon"), options->UserPhone2());
        add("Autor", Tr("Telefon"), options->UserPhone3());
    }
    return rows;
}

// Builds the count rows of the second page. The whole text is the value and the caption stays
// empty, because that list has one column. Counts of 0 are left out. GueltigVon, the start of the
// plan's main period, is the limit before which calendar entries, absences, changes, credits and
// assignments are called old.
std::vector<TEigenschaftZeile> GetDatenZeilen(const TZETPlan* APlan)
{
    using namespace fEigenschaftenDialog_;
    std::vector<TEigenschaftZeile> rows;
    if (!APlan)
        return rows;
    auto add = [&rows](const char* AGroup, int32_t ACount, const char* AName, int32_t AOld = 0) {
        if (ACount != 0)
            rows.push_back({Tr(AGroup), QString(), CountItemText(ACount, Tr(AName), AOld)});
    };
    const double von = APlan->Einstellungen()->GueltigVon();
    add("Allgemein", APlan->Veranstaltungen()->Count(), "Veranstaltungen");
    int32_t verplant = 0;
    int32_t unverplant = 0;
    CountTermine(APlan->Veranstaltungen(), verplant, unverplant);
    if (verplant + unverplant > 0)
        rows.push_back({Tr("Allgemein"), QString(),
                        platform::FormatTemplate(platform::ResStr(STermineCount), {verplant, unverplant})});
    add("Allgemein", APlan->Blockungen()->Count(), "Blöcke");
    // The duties hang below their areas and are summed over all of them: three areas with 4, 0 and
    // 6 duties give 10. The areas themselves are counted under "Stammdaten".
    int32_t aufsichten = 0;
    for (int32_t i = 0; i < APlan->Aufsichtsbereiche()->Count(); ++i)
        aufsichten += APlan->Aufsichtsbereiche()->GetItem(i)->Aufsichten()->Count();
    add("Allgemein", aufsichten, "Aufsichten");
    const TZETKalenderEintragList* entries = APlan->Kalender()->Eintraege();
    add("Allgemein", entries->Count(), "Kalendereinträge",
        CountOld(entries, von, [](const TZETKalendereintrag* AEntry) { return double(AEntry->Ende()); }));
    add("Allgemein", APlan->Kalender()->Aufgaben()->Count(), "Aufgaben");

    add("Stammdaten", APlan->Klassen()->Count(), "Klassen");
    add("Stammdaten", APlan->Lehrer()->Count(), "Lehrer");
    add("Stammdaten", APlan->Faecher()->Count(), "Fächer");
    add("Stammdaten", APlan->Raeume()->Count(), "Räume");
    add("Stammdaten", APlan->Schueler()->Count(), "Schüler");
    add("Stammdaten", APlan->Ressourcen()->Count(), "Ressourcen");
    add("Stammdaten", APlan->Stundentafeln()->Count(), "Stundentafeln");
    add("Stammdaten", APlan->Gebaeude()->Count(), "Gebäude");
    add("Stammdaten", APlan->Teams()->Count(), "Teams");
    add("Stammdaten", APlan->Perioden()->Count(), "Perioden");
    add("Stammdaten", APlan->Aufsichtsbereiche()->Count(), "Bereiche");
    // The plan's own default frame counts with the stored ones.
    add("Stammdaten", APlan->Zeitrahmen()->Count() + 1, "Zeitrahmen");

    auto end = [](const auto* AItem) { return double(AItem->Ende()); };
    add("Vertretungsplan", APlan->Fehlzeiten()->Count(), "Fehlzeiträume", CountOld(APlan->Fehlzeiten(), von, end));
    add("Vertretungsplan", APlan->Aenderungen()->Count(), "Änderungen", CountOld(APlan->Aenderungen(), von, end));
    add("Vertretungsplan", APlan->Anrechnungen()->Count(), "Anrechnungen",
        CountOld(APlan->Anrechnungen(), von, end));
    add("Vertretungsplan", APlan->Zuweisungen()->Count(), "Ressourcenzuweisungen",
        CountOld(APlan->Zuweisungen(), von, end));
    return rows;
}

namespace fEigenschaftenDialog_ {
// Adds one bold heading per run of rows with the same group. Only the latest heading is compared,
// so the rows must arrive grouped: A, A, B gives two headings, but A, B, A gives three. The tree
// owns the items and clear deletes the old ones, so the function can be called again on each show.
void FillGroupedList(QTreeWidget* AList, const std::vector<TEigenschaftZeile>& ARows, bool ATwoColumns)
{
    AList->clear();
    QTreeWidgetItem* group = nullptr;
    for (const TEigenschaftZeile& row : ARows) {
        if (!group || group->text(0) != row.Gruppe) {
            group = new QTreeWidgetItem(AList, {row.Gruppe});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            group->setFirstColumnSpanned(true);
            group->setExpanded(true);
        }
        if (ATwoColumns)
            new QTreeWidgetItem(group, {row.Caption, row.Wert});
        else
            new QTreeWidgetItem(group, {row.Wert});
    }
    AList->expandAll();
    AList->resizeColumnToContents(0);
}

QTreeWidget* NewGroupedList(QWidget* AParent, const QString& AName, int AColumns)
{
    auto* list = new QTreeWidget(AParent);
    list->setObjectName(AName);
    list->setColumnCount(AColumns);
    list->setHeaderHidden(true);
    list->setRootIsDecorated(false);
    list->setSelectionMode(QAbstractItemView::SingleSelection);
    return list;
}

// For the boxes made here the index of an entry is the stored value, so the texts must be passed
// in the order of those values.
QComboBox* NewItemsBox(QWidget* AParent, std::initializer_list<const char*> AItems)
{
    auto* box = new QComboBox(AParent);
    for (const char* item : AItems)
        box->addItem(Tr(item));
    return box;
}

QComboBox* NewDayBox(QWidget* AParent)
{
    auto* box = new QComboBox(AParent);
    const QLocale locale(QLocale::German, QLocale::Germany);
    // Qt counts the days from 1 for Monday to 7 for Sunday, so index 0 is Monday; FillSettings and
    // WriteSettings convert with -1 and +1. The locale is fixed, so the names stay German whatever
    // the system's language.
    for (int day = 1; day <= 7; ++day)
        box->addItem(locale.dayName(day, QLocale::LongFormat));
    return box;
}

QComboBox* NewColorBox(QWidget* AParent)
{
    auto* box = new QComboBox(AParent);
    for (const TColorDef& def : ColorDefs) {
        QPixmap swatch(16, 12);
        // A colour holds red in its lowest byte, then green, then blue: 0x0080FF gives red 255,
        // green 128 and blue 0. clNone is no such mixture and gets an empty swatch.
        if (def.Color == clNone)
            swatch.fill(Qt::transparent);
        else
            swatch.fill(QColor(def.Color & 0xFF, (def.Color >> 8) & 0xFF, (def.Color >> 16) & 0xFF));
        box->addItem(QIcon(swatch), Tr(def.Name), def.Color);
    }
    return box;
}

// Looks the colour up by item data. Without the extra entry an unlisted colour would leave the box
// with no selection, and WriteSettings would store 0 in its place. The added entry stays in the
// box, so a later call finds it.
void SelectColor(QComboBox* ABox, int32_t AColor)
{
    int index = ABox->findData(AColor);
    if (index < 0) {
        // A colour stored by another program stays as it is.
        ABox->addItem(QStringLiteral("#%1").arg(AColor, 6, 16, QLatin1Char('0')), AColor);
        index = ABox->count() - 1;
    }
    ABox->setCurrentIndex(index);
}

QToolButton* NewToggle(QWidget* AParent, const QString& AText, const QString& AToolTip)
{
    auto* button = new QToolButton(AParent);
    button->setText(AText);
    button->setToolTip(AToolTip);
    button->setCheckable(true);
    return button;
}

// The lesson-kind boxes: no choice, then the code table's entries.
void FillKindBox(QComboBox* ABox, const TZETPlan* APlan, const TZETUnterrichtsart* ACurrent)
{
    ABox->clear();
    ABox->addItem(QString());
    const TMarletDataList* kinds = APlan && APlan->Verzeichnisse() ? APlan->Verzeichnisse()->Unterrichtsarten() : nullptr;
    for (int32_t i = 0; kinds && i < kinds->Count(); ++i) {
        auto* kind = DataCast<TZETUnterrichtsart>(kinds->Item(i));
        if (!kind)
            continue;
        // The item data is the plan's own object, not a copy, so an entry is usable only as long
        // as that kind exists; FillSettings loads the box anew on each show. The caption is the
        // abbreviation, or the full name where there is none.
        ABox->addItem(kind->Kuerzel().isEmpty() ? kind->Bezeichnung() : kind->Kuerzel(),
                      QVariant::fromValue(static_cast<void*>(kind)));
        // If no entry matches, the box stays on the empty first one, which became current when it
        // was added.
        if (kind == ACurrent)
            ABox->setCurrentIndex(ABox->count() - 1);
    }
}

TZETUnterrichtsart* ChosenKind(const QComboBox* ABox)
{
    // The empty entry has no data, and an empty QVariant converts to a null pointer, so it is
    // stored as no kind.
    return static_cast<TZETUnterrichtsart*>(ABox->currentData().value<void*>());
}
} // namespace fEigenschaftenDialog_

TEigenschaftenDialog::TEigenschaftenDialog(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fEigenschaftenDialog_;
    setWindowTitle(platform::ResStr(SEigCaption));
    auto* layout = new QVBoxLayout(this);
    FTabs = new QTabBar(this);
    FTabs->setObjectName(QStringLiteral("Tabs"));
    FTabs->setExpanding(false);
    FPages = new QStackedWidget(this);
    FPages->setObjectName(QStringLiteral("Pages"));
    // The builders run in the order written, as the braces guarantee. Each creates controls that
    // later methods use without a null check, so all ten must have run before the dialog is
    // filled.
    QWidget* pages[PageCount] = {BuildAllgemein(), BuildDaten(),        BuildBemerkung(), BuildZeitraum(),
                                 BuildStatistik(), BuildStundenplan(),  BuildTermine(),   BuildBezeichnungen(),
                                 BuildDatenschutz(), BuildKursplan()};
    for (int i = 0; i < PageCount; ++i) {
        FTabs->addTab(Tr(PageNames[i]));
        FTabs->setTabVisible(i, i < VisibleTabs);
        FPages->addWidget(pages[i]);
    }
    layout->addWidget(FTabs);
    layout->addWidget(FPages, 1);
    // Connected after the tabs are added, because adding the first tab already changes the current
    // index. While SetActivePage moves the tab, FFilling holds this handler off, and SetActivePage
    // selects the page itself.
    connect(FTabs, &QTabBar::currentChanged, this, [this](int AIndex) {
        if (FFilling || AIndex < 0)
            return;
        // Leaving a page re-reads the planning period into the week list.
        UpdateWeekList();
        FPages->setCurrentIndex(AIndex);
    });

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    FOKButton = new QPushButton(platform::ResStr(SEigOK), this);
    FOKButton->setObjectName(QStringLiteral("OKButton"));
    FOKButton->setDefault(true);
    FCancelButton = new QPushButton(platform::ResStr(SEigCancel), this);
    FCancelButton->setObjectName(QStringLiteral("CancelButton"));
    buttons->addWidget(FOKButton);
    buttons->addWidget(FCancelButton);
    layout->addLayout(buttons);
    connect(FOKButton, &QPushButton::clicked, this, [this] {
        // Read-only mode closes without checking or storing. Otherwise a refused date check leaves
        // the dialog open with the input kept, and a passed one has already written the plan when
        // mrOk is set.
        if (FReadOnly || FormCloseQuery())
            SetModalResult(mrOk);
    });
    connect(FCancelButton, &QPushButton::clicked, this, [this] { SetModalResult(mrCancel); });
    resize(640, 600);
}

// Names a control after the plan property it edits and lists it for Control. Only that lookup goes
// by name; filling and storing use the member pointers.
void TEigenschaftenDialog::Register(const QString& AProperty, QWidget* AControl)
{
    AControl->setObjectName(AProperty);
    FControls.emplace_back(AProperty, AControl);
}

QWidget* TEigenschaftenDialog::Control(const QString& AProperty) const
{
    for (const auto& [name, control] : FControls)
        if (name == AProperty)
            return control;
    return nullptr;
}

QWidget* TEigenschaftenDialog::BuildAllgemein()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    FAllgemeinList = NewGroupedList(page, QStringLiteral("AllgemeinList"), 2);
    layout->addWidget(FAllgemeinList, 1);
    FBottomPanel = new QWidget(page);
    auto* bottom = new QHBoxLayout(FBottomPanel);
    bottom->setContentsMargins(0, 0, 0, 0);
    FGuidBox = new QLineEdit(FBottomPanel);
    FGuidBox->setObjectName(QStringLiteral("GuidBox"));
    FGuidBox->setReadOnly(true);
    FCopyGuidButton = new QPushButton(Tr("<- GUID in Ablage kopieren"), FBottomPanel);
    FCopyGuidButton->setObjectName(QStringLiteral("CopyGUIDButton"));
    FBesitzerButton = new QPushButton(Tr("Besitzerdetails bearbeiten..."), FBottomPanel);
    FBesitzerButton->setObjectName(QStringLiteral("BesitzerButton"));
    bottom->addWidget(FGuidBox, 1);
    bottom->addWidget(FCopyGuidButton);
    bottom->addWidget(FBesitzerButton);
    layout->addWidget(FBottomPanel);
    // Hidden until FormShow finds a connected remote client, the only case in which there is a
    // GUID to show.
    FGuidBox->hide();
    FCopyGuidButton->hide();
    connect(FCopyGuidButton, &QPushButton::clicked, this, [this] { CopyGUID(); });
    connect(FBesitzerButton, &QPushButton::clicked, this, [] {
        // The options dialog is reached through a hook that may be unset, so it is tested before
        // the call. Only a true result makes the main window refresh its content.
        if (TMainForm::OnExecuteOptionsDialog && TMainForm::OnExecuteOptionsDialog(TZETOptionsTabs::optMeineDaten))
            if (TMainForm* main = TMainForm::Instance())
                main->UpdateContent(nullptr);
    });
    return page;
}

QWidget* TEigenschaftenDialog::BuildDaten()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    FDatenList = NewGroupedList(page, QStringLiteral("DatenList"), 1);
    layout->addWidget(FDatenList);
    return page;
}

QWidget* TEigenschaftenDialog::BuildBemerkung()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    FKommentar = new QTextBrowser(page);
    FKommentar->setObjectName(QStringLiteral("Bemerkung"));
    FKommentar->setOpenLinks(false);
    connect(FKommentar, &QTextBrowser::anchorClicked, this,
            [](const QUrl& AUrl) { TBemerkungDialog::OpenAddress(AUrl); });
    layout->addWidget(FKommentar, 1);
    FZeigeBemerkung = new QCheckBox(Tr("Bemerkung beim Öffnen der &Datei anzeigen"), page);
    Register(QStringLiteral("ZeigeBemerkung"), FZeigeBemerkung);
    layout->addWidget(FZeigeBemerkung);
    return page;
}

QWidget* TEigenschaftenDialog::BuildZeitraum()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* planning = new QGroupBox(Tr("Planungszeitraum"), page);
    auto* pf = new QFormLayout(planning);
    FPlanungVon = NewDateBox(planning);
    Register(QStringLiteral("StundenplanZeitraumVon"), FPlanungVon);
    FPlanungBis = NewDateBox(planning);
    Register(QStringLiteral("StundenplanZeitraumBis"), FPlanungBis);
    FStundenplantitel = new QLineEdit(planning);
    Register(QStringLiteral("Stundenplantitel"), FStundenplantitel);
    pf->addRow(Tr("Startdatum"), FPlanungVon);
    pf->addRow(Tr("Enddatum"), FPlanungBis);
    pf->addRow(Tr("Bezeichnung"), FStundenplantitel);
    FZeitraumLabel = new QLabel(planning);
    FZeitraumLabel->setObjectName(QStringLiteral("ZeitraumLabel"));
    pf->addRow(FZeitraumLabel);
    layout->addWidget(planning);

    auto* validity = new QGroupBox(Tr("Hauptzeitraum dieser Datei"), page);
    auto* vf = new QFormLayout(validity);
    FGueltigVon = NewDateBox(validity);
    Register(QStringLiteral("GueltigVon"), FGueltigVon);
    FGueltigBis = NewDateBox(validity);
    Register(QStringLiteral("GueltigBis"), FGueltigBis);
    FVariante = new QSpinBox(validity);
    FVariante->setRange(0, 999);
    Register(QStringLiteral("Stundenplanvariante"), FVariante);
    FAbschnitt = new QSpinBox(validity);
    // 0 to 255 matches the uint8_t that WriteSettings casts the value to, so nothing is cut off.
    FAbschnitt->setRange(0, 255);
    FAbschnitt->setToolTip(Tr("z.B. Halbjahr/Semester/Trimester"));
    Register(QStringLiteral("StundenplanAbschnitt"), FAbschnitt);
    vf->addRow(Tr("Startdatum"), FGueltigVon);
    vf->addRow(Tr("Enddatum"), FGueltigBis);
    vf->addRow(Tr("Version"), FVariante);
    vf->addRow(Tr("Jahresabschnitt"), FAbschnitt);
    layout->addWidget(validity);

    auto* week = new QGroupBox(Tr("Woche"), page);
    auto* wf = new QFormLayout(week);
    FWochenstart = NewDayBox(week);
    Register(QStringLiteral("Wochenstart"), FWochenstart);
    FWochenende = NewDayBox(week);
    Register(QStringLiteral("Wochenende"), FWochenende);
    wf->addRow(Tr("Wochen&beginn"), FWochenstart);
    wf->addRow(Tr("Wochen&ende"), FWochenende);
    auto* frameButton = new QPushButton(Tr("Standard-Zeitrahmen bearbeiten..."), week);
    frameButton->setObjectName(QStringLiteral("StandardZeitrahmenButton"));
    // The default frame is edited in the planning program, not here.
    frameButton->setEnabled(false);
    wf->addRow(frameButton);
    layout->addWidget(week);
    layout->addStretch(1);
    // Only the planning period's boxes are watched. A changed date renews the summary at once,
    // while the week rows are rebuilt later by UpdateWeekList, on a tab change or on OK.
    for (QDateEdit* box : {FPlanungVon, FPlanungBis})
        connect(box, &QDateEdit::dateChanged, this, [this] { UpdateWeekSummary(); });
    return page;
}

QWidget* TEigenschaftenDialog::BuildStatistik()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* durations = new QGroupBox(Tr("Zeitdauerangaben"), page);
    auto* df = new QFormLayout(durations);
    df->addRow(new QLabel(Tr("Normierte Ausgabe als Vielfaches einer Stunde/Einheit zu"), durations));
    FMinuten = new QDoubleSpinBox(durations);
    // Qt limits a value to the range when it is set: a stored 0 shows as 1 and is written back as
    // 1 on OK. The other number boxes treat their ranges the same way.
    FMinuten->setRange(1, 1200);
    FMinuten->setDecimals(2);
    Register(QStringLiteral("MinProDefaultStd"), FMinuten);
    FNachkommastellen = new QSpinBox(durations);
    FNachkommastellen->setRange(0, 3);
    Register(QStringLiteral("Nachkommastellen"), FNachkommastellen);
    FStandardDauer =
        new QCheckBox(Tr("Mit \"Minuten pro Einheit\" laut Zeitrahmen anstatt realer Dauer laut Plan rechnen"), durations);
    Register(QStringLiteral("StandardDauerRechnen"), FStandardDauer);
    df->addRow(Tr("Minuten"), FMinuten);
    df->addRow(Tr("Nachkommastelle(n)"), FNachkommastellen);
    df->addRow(FStandardDauer);
    layout->addWidget(durations);

    auto* weeks = new QGroupBox(Tr("Wochen"), page);
    auto* wl = new QVBoxLayout(weeks);
    FWochenList = new TMarletListView(weeks);
    FWochenList->setObjectName(QStringLiteral("WochenListView"));
    FWochenList->setHeaderHidden(true);
    wl->addWidget(FWochenList, 1);
    FWochenSummary = new QLabel(weeks);
    FWochenSummary->setObjectName(QStringLiteral("WochenSummary"));
    FWochenSummary->setWordWrap(true);
    wl->addWidget(FWochenSummary);
    layout->addWidget(weeks, 1);
    // Ticking a week changes its item and thereby the summary. Filling the list changes items too,
    // one after another; FFilling holds the recount back until the list is complete.
    connect(FWochenList, &QTreeWidget::itemChanged, this, [this] {
        if (!FFilling)
            UpdateWeekSummary();
    });

    auto* kind = new QGroupBox(Tr("Verrechnungsart"), page);
    auto* kf = new QFormLayout(kind);
    FStatistikArt = NewItemsBox(kind, {"tagesbezogen", "wochenbezogen", "faktorbezogen"});
    Register(QStringLiteral("StatistikArt"), FStatistikArt);
    FWertFaktoren = new QCheckBox(Tr("Mit Wertfaktoren (aus Stundentafel, Fach, Klasse, Veranstaltung)"), kind);
    Register(QStringLiteral("LehrerWertFaktoren"), FWertFaktoren);
    FWochenAnzahl = new QDoubleSpinBox(kind);
    FWochenAnzahl->setRange(0, 56);
    FWochenAnzahl->setDecimals(3);
    Register(QStringLiteral("StatistikWochenAnzahl"), FWochenAnzahl);
    FAutoWochenfaktor = new QCheckBox(Tr("Wochenfaktor automatisch berechnen"), kind);
    Register(QStringLiteral("AutomWochenfaktor"), FAutoWochenfaktor);
    kf->addRow(Tr("Summierung"), FStatistikArt);
    kf->addRow(FWertFaktoren);
    kf->addRow(Tr("Wochenfaktor"), FWochenAnzahl);
    kf->addRow(FAutoWochenfaktor);
    layout->addWidget(kind);
    // Switching the automatic factor on puts the computed number of weeks into the factor box and
    // locks it; switching it off only unlocks the box, so the last number stays as a starting
    // value.
    connect(FAutoWochenfaktor, &QCheckBox::toggled, this, [this] { UpdateWeekSummary(); });
    connect(FStatistikArt, &QComboBox::currentIndexChanged, this,
            [this] { FWochenAnzahl->setEnabled(!FAutoWochenfaktor->isChecked()); });
    return page;
}

QWidget* TEigenschaftenDialog::BuildStundenplan()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* display = new QGroupBox(Tr("Stundenanzeige im Plan"), page);
    auto* dl = new QVBoxLayout(display);
    // The order is that of TZETStdAnzeige, as WriteSettings casts the index of the checked button
    // to it. The three buttons share one parent, so Qt lets only one of them be checked at a time.
    const char* const radios[] = {"Nur Positionsnummer", "Nur Uhrzeit", "Positionsnummer und Uhrzeit"};
    for (int i = 0; i < 3; ++i) {
        FStdAnzeige[size_t(i)] = new QRadioButton(Tr(radios[i]), display);
        dl->addWidget(FStdAnzeige[size_t(i)]);
    }
    Register(QStringLiteral("StdAnzeige"), display);
    layout->addWidget(display);

    auto* entries = new QGroupBox(Tr("Planeinträge"), page);
    auto* ef = new QFormLayout(entries);
    FTerminfarbe = NewItemsBox(entries, {"keine Farbe anzeigen", "jeweilige Fachfarbe anzeigen",
                                         "jeweilige Klassenfarbe  anzeigen", "jeweilige Lehrerfarbe anzeigen",
                                         "jeweilige Raumfarbe anzeigen", "jeweilige Zeitraumfarbe anzeigen"});
    Register(QStringLiteral("Terminfarbe"), FTerminfarbe);
    FTerminfarbverlauf = NewItemsBox(entries, {"Streifen links", "Streifen mit Farbverlauf", "Hintergrundfarbe"});
    Register(QStringLiteral("Terminfarbverlauf"), FTerminfarbverlauf);
    FZeigeAufsichten = new QCheckBox(Tr("&Pausenaufsichten anzeigen"), entries);
    Register(QStringLiteral("ZeigeAufsichten"), FZeigeAufsichten);
    FShowAlwaysTime = new QCheckBox(Tr("Immer Uhrzeiten anzeigen"), entries);
    Register(QStringLiteral("ShowAlwaysTime"), FShowAlwaysTime);
    FLineWrap = new QCheckBox(Tr("Terminzeilen umbrechen"), entries);
    Register(QStringLiteral("LineWrap"), FLineWrap);
    FNullWocheEinmalige = new QCheckBox(Tr("In Ansicht \"Alle Wochen\" auch einmalige Termine anzeigen"), entries);
    Register(QStringLiteral("NullWocheEinmalige"), FNullWocheEinmalige);
    FZeigeWochen = new QLineEdit(entries);
    FZeigeWochen->setPlaceholderText(Tr("(W=Woche oder z.B. dd.mm.yyyy, dd.mm.)"));
    FZeigeWochen->setToolTip(FZeigeWochen->placeholderText());
    Register(QStringLiteral("ZeigeWochen"), FZeigeWochen);
    FWochenPrefix = new QLineEdit(entries);
    FWochenPrefix->setPlaceholderText(Tr("(z.B. \"KW %s\")"));
    FWochenPrefix->setToolTip(FWochenPrefix->placeholderText());
    Register(QStringLiteral("WochenPrefix"), FWochenPrefix);
    FZeigeLehrersymbole = new QCheckBox(Tr("&Lehrersymbole anzeigen"), entries);
    Register(QStringLiteral("ZeigeLehrersymbole"), FZeigeLehrersymbole);
    ef->addRow(Tr("Farbe für Termine im Plan"), FTerminfarbe);
    ef->addRow(Tr("Farbe anzeigen als"), FTerminfarbverlauf);
    ef->addRow(FZeigeAufsichten);
    ef->addRow(FShowAlwaysTime);
    ef->addRow(FLineWrap);
    ef->addRow(FNullWocheEinmalige);
    ef->addRow(Tr("Termin Wochen Format:"), FZeigeWochen);
    ef->addRow(Tr("Wochen Präfix:"), FWochenPrefix);
    ef->addRow(FZeigeLehrersymbole);
    layout->addWidget(entries);
    layout->addStretch(1);
    return page;
}

QWidget* TEigenschaftenDialog::BuildTermine()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* group = new QGroupBox(Tr("Inhalte"), page);
    auto* grid = new QGridLayout(group);
    int row = 0;
    for (const TInhaltDef& def : InhaltDefs) {
        TInhaltRow r;
        grid->addWidget(new QLabel(Tr(def.Caption), group), row, 0);
        r.Farbe = NewColorBox(group);
        r.Farbe->setObjectName(QStringLiteral("Farbe_") + Tr(def.Caption));
        grid->addWidget(r.Farbe, row, 1);
        // Stil[i] stands for bit i of the stored style: 0 bold, 1 italic, 2 underlined. The loop
        // below relies on the same order to show each effect in the button's own letter.
        r.Stil[0] = NewToggle(group, QStringLiteral("F"), Tr("Fett"));
        r.Stil[1] = NewToggle(group, QStringLiteral("K"), Tr("Kursiv"));
        r.Stil[2] = NewToggle(group, QStringLiteral("U"), Tr("Unterstrichen"));
        for (int i = 0; i < 3; ++i) {
            QFont font = r.Stil[size_t(i)]->font();
            font.setBold(i == 0);
            font.setItalic(i == 1);
            font.setUnderline(i == 2);
            r.Stil[size_t(i)]->setFont(font);
            r.Stil[size_t(i)]->setObjectName(QStringLiteral("Stil%1_").arg(i) + Tr(def.Caption));
            grid->addWidget(r.Stil[size_t(i)], row, 2 + i);
        }
        FInhalte.push_back(r);
        ++row;
    }
    grid->setColumnStretch(1, 1);
    layout->addWidget(group);
    layout->addStretch(1);
    return page;
}

QWidget* TEigenschaftenDialog::BuildBezeichnungen()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    // Starts without rows; FillSettings makes it 20 or none. The row count later tells
    // WriteSettings whether to store the labels or to set the standard ones.
    FBezeichnungen = new QTableWidget(0, 3, page);
    FBezeichnungen->setObjectName(QStringLiteral("BezeichnungenGrid"));
    FBezeichnungen->setHorizontalHeaderLabels({Tr("Bezeichnung"), Tr("Hinweis"), Tr("Ersetze durch")});
    FBezeichnungen->horizontalHeader()->setStretchLastSection(true);
    FBezeichnungen->verticalHeader()->hide();
    layout->addWidget(FBezeichnungen, 1);
    auto* reset = new QPushButton(Tr("Bezeichnungen zurücksetzen..."), page);
    reset->setObjectName(QStringLiteral("ResetBezeichnungenButton"));
    connect(reset, &QPushButton::clicked, this, [this] { ResetBezeichnungen(); });
    auto* row = new QHBoxLayout;
    row->addStretch(1);
    row->addWidget(reset);
    layout->addLayout(row);
    return page;
}

QWidget* TEigenschaftenDialog::BuildDatenschutz()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* changes = new QGroupBox(Tr("Änderungen"), page);
    auto* cf = new QFormLayout(changes);
    FAenderungenFreigeben = new QCheckBox(Tr("Änderungen freigeben"), changes);
    Register(QStringLiteral("AenderungenFreigeben"), FAenderungenFreigeben);
    FPublishDays = new QSpinBox(changes);
    FPublishDays->setRange(0, 999);
    Register(QStringLiteral("PublishDaysScope"), FPublishDays);
    FNoMessage = new QCheckBox(Tr("\"Mitteilung\" für Vertretungslisten nicht publizieren"), changes);
    Register(QStringLiteral("NoMessage"), FNoMessage);
    cf->addRow(FAenderungenFreigeben);
    cf->addRow(Tr("Unterrichtstage inkl. heute publizieren"), FPublishDays);
    cf->addRow(FNoMessage);
    layout->addWidget(changes);
    auto* reasons = new QGroupBox(Tr("Fehlgründe"), page);
    auto* rf = new QFormLayout(reasons);
    FFehlgruende = NewItemsBox(reasons, {"Alle Fehlgründe anzeigen", "Alle Fehlgründe als \"abwesend\" anzeigen"});
    Register(QStringLiteral("FehlgruendeAnzeigen"), FFehlgruende);
    FFehlgrundInCaption = new QCheckBox(Tr("Fehlgrund in Lehrerplänen anzeigen"), reasons);
    Register(QStringLiteral("FehlgrundInCaption"), FFehlgrundInCaption);
    rf->addRow(FFehlgruende);
    rf->addRow(FFehlgrundInCaption);
    layout->addWidget(reasons);
    auto* privacy = new QGroupBox(Tr("Lehrer Datenschutz"), page);
    auto* pl = new QVBoxLayout(privacy);
    FTeacherPrivacy =
        new QCheckBox(Tr("Lehrer-Veranstaltungen und -Zeitkonten in Tesmar Ondo nicht druckbar"), privacy);
    Register(QStringLiteral("TeacherPrivacy"), FTeacherPrivacy);
    pl->addWidget(FTeacherPrivacy);
    layout->addWidget(privacy);
    layout->addStretch(1);
    return page;
}

QWidget* TEigenschaftenDialog::BuildKursplan()
{
    using namespace fEigenschaftenDialog_;
    auto* page = new QWidget(this);
    auto* layout = new QVBoxLayout(page);
    auto* kinds = new QGroupBox(Tr("Kursarten unterscheiden"), page);
    auto* kf = new QFormLayout(kinds);
    FStandardArt = new QComboBox(kinds);
    Register(QStringLiteral("StandardUnterrichtsart"), FStandardArt);
    FLKArt1 = new QComboBox(kinds);
    Register(QStringLiteral("LKUnterrichtsart1"), FLKArt1);
    FLKArt2 = new QComboBox(kinds);
    Register(QStringLiteral("LKUnterrichtsart2"), FLKArt2);
    FUpperCase = new QCheckBox(Tr("Leistungskurse groß schreiben"), kinds);
    Register(QStringLiteral("NonStandardKursartUpperCase"), FUpperCase);
    FLowerCase = new QCheckBox(Tr("Kurse der Standard-Unterrichtsart klein schreiben"), kinds);
    Register(QStringLiteral("StandardKursartLowerCase"), FLowerCase);
    kf->addRow(Tr("Standard-Unterrichtsart"), FStandardArt);
    kf->addRow(Tr("LK-Unterrichtsart 1"), FLKArt1);
    kf->addRow(Tr("LK-Unterrichtsart 2"), FLKArt2);
    kf->addRow(FUpperCase);
    kf->addRow(FLowerCase);
    layout->addWidget(kinds);
    auto* counts = new QGroupBox(Tr("Kursteilnehmer-Anzahl  Vorgaben"), page);
    auto* cf = new QFormLayout(counts);
    // Both arrays and FTeilnehmer share one order, minimum before maximum and the standard kind
    // before the others. FillSettings and WriteSettings rely on it by index.
    const char* const names[] = {"MinGKSchuelerAnzahl", "MaxGKSchuelerAnzahl", "MinLKSchuelerAnzahl",
                                 "MaxLKSchuelerAnzahl"};
    const char* const captions[] = {"Minimum (Standard-Unterrichtsart)", "Maximum (Standard-Unterrichtsart)",
                                    "Minimum (andere Unterrichtsarten)", "Maximum (andere Unterrichtsarten)"};
    for (size_t i = 0; i < 4; ++i) {
        FTeilnehmer[i] = new QSpinBox(counts);
        FTeilnehmer[i]->setRange(0, 999);
        Register(QString::fromLatin1(names[i]), FTeilnehmer[i]);
        cf->addRow(Tr(captions[i]), FTeilnehmer[i]);
    }
    layout->addWidget(counts);
    layout->addStretch(1);
    return page;
}

// Switches the page stack directly, because the tab bar's handler is held off by FFilling and a
// page with a hidden tab has nothing to select in the bar. For such a page the bar keeps its old
// tab: the page at index 3 opens while the first tab stays marked. That is why ActivePage asks the
// stack and not the bar.
void TEigenschaftenDialog::SetActivePage(TEigenschaftenSeite APage)
{
    const int index = int(APage);
    FFilling = true;
    if (FTabs->isTabVisible(index))
        FTabs->setCurrentIndex(index);
    FFilling = false;
    FPages->setCurrentIndex(index);
}

TEigenschaftenSeite TEigenschaftenDialog::ActivePage() const
{
    return TEigenschaftenSeite(FPages->currentIndex());
}

bool TEigenschaftenDialog::PageTabVisible(TEigenschaftenSeite APage) const
{
    return FTabs->isTabVisible(int(APage));
}

void TEigenschaftenDialog::showEvent(QShowEvent* AEvent)
{
    TAbstractForm::showEvent(AEvent);
    // Spontaneous show events come from the window system, as when a minimised window returns;
    // filling the controls again then would throw away unsaved input.
    if (!AEvent->spontaneous())
        FormShow();
}

// Loads both lists, the GUID line and the settings, then adapts the controls to reading or
// editing. FReadOnly must therefore be set before the dialog is shown.
void TEigenschaftenDialog::FormShow()
{
    using namespace fEigenschaftenDialog_;
    const TZETPlan* plan = GetPlan();
    FillGroupedList(FAllgemeinList, GetAllgemeinZeilen(plan), true);
    FillGroupedList(FDatenList, GetDatenZeilen(plan), false);
    const bool connected = RemoteStorage() && RemoteClient() && RemoteClient()->Connected();
    FPlanGuid = connected ? TMarletGuid(RemoteStorage()->FileID()).ToString() : QString();
    FGuidBox->setText(FPlanGuid);
    FGuidBox->setVisible(connected);
    FCopyGuidButton->setVisible(connected);
    // In read-only mode the owner button is hidden as well, so without a connection the bar would
    // be empty.
    FBottomPanel->setVisible(connected || !FReadOnly);
    FillSettings();
    if (FReadOnly) {
        FCancelButton->hide();
        FBesitzerButton->hide();
        FZeigeBemerkung->hide();
        FKommentar->setReadOnly(true);
    } else {
        FKommentar->setReadOnly(false);
        // setReadOnly sets the interaction flags itself, so this call must follow it. Editor
        // interaction alone does not include links, which would then no longer react to clicks.
        FKommentar->setTextInteractionFlags(Qt::TextEditorInteraction | Qt::LinksAccessibleByMouse);
        if (!TMainForm::OnExecuteOptionsDialog) {
            FBesitzerButton->setEnabled(false);
            FBesitzerButton->setToolTip(platform::ResStr(SEigNoOptions));
        }
    }
}

void TEigenschaftenDialog::FillSettings()
{
    using namespace fEigenschaftenDialog_;
    const TZETPlan* plan = GetPlan();
    if (!plan)
        return;
    const TZETEinstellungen* e = plan->Einstellungen();
    // Until the flag is cleared, date, check box and list signals must not recount the weeks: the
    // controls hold a mix of old and new values, and the week list is filled last. One call of
    // UpdateWeekSummary at the end does the work for all of them.
    FFilling = true;
    FKommentar->setHtml(RemarkLinesToHtml(e->Bemerkung()->Lines()));
    FZeigeBemerkung->setChecked(e->ZeigeBemerkung());
    FPlanungVon->setDate(ToQDate(e->StundenplanZeitraumVon()));
    FPlanungBis->setDate(ToQDate(e->StundenplanZeitraumBis()));
    FStundenplantitel->setText(e->Stundenplantitel());
    FGueltigVon->setDate(ToQDate(e->GueltigVon()));
    FGueltigBis->setDate(ToQDate(e->GueltigBis()));
    FVariante->setValue(e->Stundenplanvariante());
    FAbschnitt->setValue(e->StundenplanAbschnitt());
    // Days are stored from 1. clamp keeps a value outside 1 to 7 within the list: 0 gives index 0,
    // 9 gives index 6.
    FWochenstart->setCurrentIndex(std::clamp(int(e->Wochenstart()) - 1, 0, 6));
    FWochenende->setCurrentIndex(std::clamp(int(e->Wochenende()) - 1, 0, 6));
    FMinuten->setValue(e->MinProDefaultStd());
    FNachkommastellen->setValue(e->Nachkommastellen());
    FStandardDauer->setChecked(e->StandardDauerRechnen());
    // A stored value beyond the entries leaves a combo box without a selection, index -1;
    // WriteSettings turns that into 0.
    FStatistikArt->setCurrentIndex(int(e->StatistikArt()));
    FWertFaktoren->setChecked(e->LehrerWertFaktoren());
    FWochenAnzahl->setValue(e->StatistikWochenAnzahl());
    FAutoWochenfaktor->setChecked(e->AutomWochenfaktor());
    // Values above 2 are treated as 2, as there are only three buttons to index.
    FStdAnzeige[std::min<size_t>(size_t(e->StdAnzeige()), 2)]->setChecked(true);
    FTerminfarbe->setCurrentIndex(e->Terminfarbe());
    FTerminfarbverlauf->setCurrentIndex(e->Terminfarbverlauf());
    FZeigeAufsichten->setChecked(e->ZeigeAufsichten());
    FShowAlwaysTime->setChecked(e->ShowAlwaysTime());
    FLineWrap->setChecked(e->LineWrap());
    FNullWocheEinmalige->setChecked(e->NullWocheEinmalige());
    FZeigeWochen->setText(e->ZeigeWochen());
    FWochenPrefix->setText(e->WochenPrefix());
    FZeigeLehrersymbole->setChecked(e->ZeigeLehrersymbole());
    for (size_t i = 0; i < FInhalte.size(); ++i) {
        // The member pointer picks this row's entry. A null entry shows as no colour and no style,
        // and WriteSettings passes over it.
        const TZETTermininhalt* entry = (e->TerminInhalte()->*InhaltDefs[i].Entry)();
        SelectColor(FInhalte[i].Farbe, entry ? entry->Schriftfarbe() : clNone);
        // Bit b of the stored style belongs to button b: a style of 5, bits 0 and 2, checks bold
        // and underlined.
        for (size_t b = 0; b < 3; ++b)
            FInhalte[i].Stil[b]->setChecked(entry && (entry->Schriftstil() & (1u << b)));
    }
    const TZETStringList* labels = e->Bezeichnungen();
    // A plan without labels gets an empty table, not 20 blank rows, because WriteSettings tells
    // the two cases apart by the row count.
    FBezeichnungen->setRowCount(labels->Count() > 0 ? 20 : 0);
    for (int r = 0; r < FBezeichnungen->rowCount(); ++r) {
        auto* name = new QTableWidgetItem(Tr(LabelNames[r][0]));
        auto* hint = new QTableWidgetItem(Tr(LabelNames[r][1]));
        for (QTableWidgetItem* fixed : {name, hint})
            fixed->setFlags(fixed->flags() & ~Qt::ItemIsEditable);
        FBezeichnungen->setItem(r, 0, name);
        FBezeichnungen->setItem(r, 1, hint);
        // A shorter stored list is filled up with blanks: with 15 stored labels, rows 15 to 19 are
        // empty.
        FBezeichnungen->setItem(r, 2, new QTableWidgetItem(r < labels->Count() ? labels->Strings(r) : QString()));
    }
    FAenderungenFreigeben->setChecked(e->AenderungenFreigeben());
    FPublishDays->setValue(e->PublishDaysScope());
    FNoMessage->setChecked(e->NoMessage());
    FFehlgruende->setCurrentIndex(int(e->FehlgruendeAnzeigen()));
    FFehlgrundInCaption->setChecked(e->FehlgrundInCaption());
    FTeacherPrivacy->setChecked(e->TeacherPrivacy());
    FillKindBox(FStandardArt, plan, e->StandardUnterrichtsart());
    FillKindBox(FLKArt1, plan, e->LKUnterrichtsart1());
    FillKindBox(FLKArt2, plan, e->LKUnterrichtsart2());
    FUpperCase->setChecked(e->NonStandardKursartUpperCase());
    FLowerCase->setChecked(e->StandardKursartLowerCase());
    const int32_t counts[] = {e->MinGKSchuelerAnzahl(), e->MaxGKSchuelerAnzahl(), e->MinLKSchuelerAnzahl(),
                              e->MaxLKSchuelerAnzahl()};
    for (size_t i = 0; i < 4; ++i)
        FTeilnehmer[i]->setValue(counts[i]);
    // Must follow the two planning dates, as FillWeekListFor reads the period from their boxes and
    // not from the plan.
    FillWeekListFor(e->WochenAusgenommen());
    FFilling = false;
    FWochenAnzahl->setEnabled(!FAutoWochenfaktor->isChecked());
    // Takes effect only now that FFilling is off again. With the automatic factor on, it replaces
    // the stored factor in the box by the counted weeks.
    UpdateWeekSummary();
}

void TEigenschaftenDialog::FillWeekListFor(TZETWeeks AWochen)
{
    using namespace fEigenschaftenDialog_;
    const double von = FromQDate(FPlanungVon->date());
    const double bis = FromQDate(FPlanungBis->date());
    // The earlier state is restored at the end instead of just clearing the flag: FillSettings
    // calls this with FFilling already on and clears it itself, while UpdateWeekList calls it with
    // the flag off.
    const bool filling = FFilling;
    FFilling = true;
    FillWochenListView(FWochenList, AWochen, von, bis);
    // Week N is named after its place in the period; its hint gives the
    // calendar week and the date its week starts.
    const double montag = platform::WochenstartDatum(von);
    for (int32_t i = 0; i < FWochenList->ItemCount(); ++i) {
        QTreeWidgetItem* item = FWochenList->Item(i);
        const double datum = montag + 7.0 * i;
        item->setText(0, GetKalenderwochenText(i + 1, von));
        item->setToolTip(0, GetKalenderwocheText(datum) + QLatin1Char(' ')
                                + platform::FormatDateTime(QStringLiteral("ddd dd.mm.yyyy"), datum));
    }
    FFilling = filling;
}

TZETWeeks TEigenschaftenDialog::TickedWeeks() const
{
    TZETWeeks weeks;
    GetWochenFromListView(FWochenList, false, weeks);
    return weeks;
}

// Derives the week factor and the summary text from the ticks and the planning dates. Runs on a
// tick, a date change and a toggle of the automatic factor, and does nothing while FFilling is
// set.
void TEigenschaftenDialog::UpdateWeekSummary()
{
    using namespace fEigenschaftenDialog_;
    if (FFilling)
        return;
    const TZETWeeks ticked = TickedWeeks();
    const int32_t items = FWochenList->ItemCount();
    const int32_t planWeeks = GetPlanWochenAnzahl(GetPlan());
    QList<int32_t> unticked;
    for (int32_t n = 1; n <= planWeeks; ++n)
        if (!ticked.Contains(n))
            unticked << n;
    const int32_t u = int32_t(unticked.size());
    // With 40 rows and 3 unticked weeks the factor becomes 37. A factor typed by hand is left
    // alone while the box is not ticked.
    if (FAutoWochenfaktor->isChecked())
        FWochenAnzahl->setValue(items - u);
    FWochenAnzahl->setEnabled(!FAutoWochenfaktor->isChecked());
    const double von = FromQDate(FPlanungVon->date());
    const double bis = FromQDate(FPlanungBis->date());
    // Without both dates there is no start to reckon calendar weeks from, so the text is cleared;
    // the factor has been updated by then.
    if (von <= 0 || bis <= 0) {
        FWochenSummary->clear();
        return;
    }
    QStringList numbers;
    const double montag = platform::WochenstartDatum(von);
    // Week n starts 7 * (n - 1) days after the first week does: n = 1 adds 0, n = 4 adds 21.
    // weekNumber then gives the ISO calendar week. Weeks beyond the listed rows get no number.
    for (int32_t n : unticked)
        if (n <= items)
            numbers << QString::number(QDate(ToQDate(montag + 7.0 * (n - 1))).weekNumber());
    FWochenSummary->setText(platform::FormatTemplate(platform::ResStr(SWeekSummary),
                                                     {items - u, u, numbers.join(QStringLiteral(", "))}));
}

// Rebuilds the week rows for the dates now in the boxes and carries the ticks over. Runs when the
// tab changes and before the checks in FormCloseQuery, so that the weeks which get stored fit the
// period.
void TEigenschaftenDialog::UpdateWeekList()
{
    using namespace fEigenschaftenDialog_;
    const double von = FromQDate(FPlanungVon->date());
    const double bis = FromQDate(FPlanungBis->date());
    if (von > 0 && bis > 0)
        FZeitraumLabel->setText(platform::FormatTemplate(platform::ResStr(SPeriodWeeks), {WochenZwischen(von, bis)}));
    // The argument is evaluated first, so the ticks are read from the old rows before
    // FillWeekListFor replaces them. The set goes by week number and not by date: week 5 remains
    // week 5 when the start date moves.
    FillWeekListFor(TickedWeeks());
    UpdateWeekSummary();
}

// Copies the fixed names of column 0 into the editable column, so "Klasse" then stands in both.
// Only the table changes; the plan gets the names on OK. In an empty table nothing happens.
void TEigenschaftenDialog::ResetBezeichnungen()
{
    for (int r = 0; r < FBezeichnungen->rowCount(); ++r)
        if (QTableWidgetItem* name = FBezeichnungen->item(r, 0))
            FBezeichnungen->item(r, 2)->setText(name->text());
}

void TEigenschaftenDialog::CopyGUID()
{
    FGuidBox->selectAll();
    QApplication::clipboard()->setText(FGuidBox->text());
}

bool TEigenschaftenDialog::FormCloseQuery()
{
    using namespace fEigenschaftenDialog_;
    if (FReadOnly)
        return true;
    // Brings the week rows in line with the dates before anything is stored, as a date may have
    // been changed since the last tab change.
    UpdateWeekList();
    const double pv = FromQDate(FPlanungVon->date());
    const double pb = FromQDate(FPlanungBis->date());
    const double gv = FromQDate(FGueltigVon->date());
    const double gb = FromQDate(FGueltigBis->date());
    // All four dates are required, neither start may lie after its end, and the main period must
    // lie within the planning period. Equal dates pass, so both periods may coincide. On failure
    // nothing is written.
    if (pv <= 0 || pb <= 0 || gv <= 0 || gb <= 0 || pv > pb || gv > gb || pv > gv || gb > pb) {
        ShowErrorMessage(platform::ResStr(SEigDateError));
        return false;
    }
    // At most 168 whole weeks for either period.
    auto wholeWeeks = [](double AFrom, double ATo) { return int64_t(std::floor((ATo - AFrom) / 7.0 + 1e-9)); };
    // The added 1e-9 guards against a quotient that falls just short of a whole number. 1176 days
    // are 168 weeks and pass, as do 1182 days with 168.86; 1183 days are 169 weeks and are
    // refused.
    if (wholeWeeks(pv, pb) > 168 || wholeWeeks(gv, gb) > 168) {
        ShowErrorMessage(platform::ResStr(SEigSpanError));
        return false;
    }
    WriteSettings();
    return true;
}

// Counterpart of FillSettings: carries the controls back into the plan settings by the same index
// and bit rules. It checks no dates itself and relies on FormCloseQuery having done so.
void TEigenschaftenDialog::WriteSettings()
{
    using namespace fEigenschaftenDialog_;
    TZETPlan* plan = GetPlan();
    if (!plan)
        return;
    TZETEinstellungen* e = plan->Einstellungen();
    const QStringList remark = FKommentar->toPlainText().split(QLatin1Char('\n'));
    // An empty editor gives one empty line, while a plan without a remark has none; the second
    // test keeps that from counting as a change. The links need no undoing, as toPlainText returns
    // only the visible text.
    if (remark != e->Bemerkung()->Lines() && !(remark == QStringList{QString()} && e->Bemerkung()->Count() == 0))
        e->SetBemerkung(remark);
    e->SetZeigeBemerkung(FZeigeBemerkung->isChecked());
    e->SetStundenplanZeitraumVon(FromQDate(FPlanungVon->date()));
    e->SetStundenplanZeitraumBis(FromQDate(FPlanungBis->date()));
    e->SetStundenplantitel(FStundenplantitel->text());
    e->SetGueltigVon(FromQDate(FGueltigVon->date()));
    e->SetGueltigBis(FromQDate(FGueltigBis->date()));
    e->SetStundenplanvariante(FVariante->value());
    e->SetStundenplanAbschnitt(uint8_t(FAbschnitt->value()));
    e->SetWochenstart(TZETDay(FWochenstart->currentIndex() + 1));
    e->SetWochenende(TZETDay(FWochenende->currentIndex() + 1));
    e->SetMinProDefaultStd(float(FMinuten->value()));
    e->SetNachkommastellen(int8_t(FNachkommastellen->value()));
    e->SetStandardDauerRechnen(FStandardDauer->isChecked());
    e->SetStatistikArt(TZETStatistikArt(std::max(0, FStatistikArt->currentIndex())));
    e->SetLehrerWertFaktoren(FWertFaktoren->isChecked());
    e->SetStatistikWochenAnzahl(float(FWochenAnzahl->value()));
    e->SetAutomWochenfaktor(FAutoWochenfaktor->isChecked());
    for (size_t i = 0; i < 3; ++i)
        if (FStdAnzeige[i]->isChecked())
            e->SetStdAnzeige(TZETStdAnzeige(i));
    e->SetTerminfarbe(std::max(0, FTerminfarbe->currentIndex()));
    e->SetTerminfarbverlauf(std::max(0, FTerminfarbverlauf->currentIndex()));
    e->SetZeigeAufsichten(FZeigeAufsichten->isChecked());
    e->SetShowAlwaysTime(FShowAlwaysTime->isChecked());
    e->SetZeigeWochen(FZeigeWochen->text());
    e->SetWochenPrefix(FWochenPrefix->text());
    e->SetZeigeLehrersymbole(FZeigeLehrersymbole->isChecked());
    {
        // These two are display choices: stored without marking the plan
        // as changed.
        plan->LockChangeTracking();
        // Lock and unlock must stay paired around just these two calls; a setter moved in here
        // would no longer mark the plan as changed.
        e->SetLineWrap(FLineWrap->isChecked());
        e->SetNullWocheEinmalige(FNullWocheEinmalige->isChecked());
        plan->UnlockChangeTracking();
    }
    for (size_t i = 0; i < FInhalte.size(); ++i)
        if (TZETTermininhalt* entry = (e->TerminInhalte()->*InhaltDefs[i].Entry)()) {
            uint8_t style = 0;
            for (size_t b = 0; b < 3; ++b)
                if (FInhalte[i].Stil[b]->isChecked())
                    style |= uint8_t(1u << b);
            entry->SetSchriftfarbe(FInhalte[i].Farbe->currentData().toInt());
            entry->SetSchriftstil(style);
        }
    // No rows means that the plan had no labels when the dialog was filled; it then gets the
    // standard ones instead of 20 empty texts.
    if (FBezeichnungen->rowCount() == 0) {
        SetStandardBezeichnungen(plan);
    } else {
        // Starts from the stored list, so entries past the 20th are kept. A shorter list is padded
        // first, because the loop assigns by index: 15 stored labels get 5 blanks before the
        // table's texts go in.
        QStringList labels = e->Bezeichnungen()->Lines();
        while (labels.size() < 20)
            labels << QString();
        for (int r = 0; r < 20; ++r)
            labels[r] = FBezeichnungen->item(r, 2) ? FBezeichnungen->item(r, 2)->text() : QString();
        if (labels != e->Bezeichnungen()->Lines())
            e->SetBezeichnungen(labels);
    }
    e->SetAenderungenFreigeben(FAenderungenFreigeben->isChecked());
    // A spin box whose text was deleted can still hold its last number, so the empty text is
    // tested and stored as 0.
    e->SetPublishDaysScope(FPublishDays->text().isEmpty() ? 0 : FPublishDays->value());
    e->SetNoMessage(FNoMessage->isChecked());
    e->SetFehlgruendeAnzeigen(TZETFehlgruendeAnzeigen(std::max(0, FFehlgruende->currentIndex())));
    e->SetFehlgrundInCaption(FFehlgrundInCaption->isChecked());
    e->SetTeacherPrivacy(FTeacherPrivacy->isChecked());
    e->SetStandardUnterrichtsart(ChosenKind(FStandardArt));
    e->SetLKUnterrichtsart1(ChosenKind(FLKArt1));
    e->SetLKUnterrichtsart2(ChosenKind(FLKArt2));
    e->SetNonStandardKursartUpperCase(FUpperCase->isChecked());
    e->SetStandardKursartLowerCase(FLowerCase->isChecked());
    e->SetMinGKSchuelerAnzahl(FTeilnehmer[0]->value());
    e->SetMaxGKSchuelerAnzahl(FTeilnehmer[1]->value());
    e->SetMinLKSchuelerAnzahl(FTeilnehmer[2]->value());
    e->SetMaxLKSchuelerAnzahl(FTeilnehmer[3]->value());
    e->SetWochenAusgenommen(TickedWeeks());
    // Comes last, because both calls work on the plan and must see the settings written above.
    // Without a statistics object there is nothing to renew.
    if (TZETStatistik* statistics = ZETStatistik()) {
        statistics->InitJahresZeitraum(plan);
        statistics->UpdateLehrerSollIst(plan);
    }
}

bool ShowEigenschaftenDialog(int APage, bool AReadOnly)
{
    std::unique_ptr<TEigenschaftenDialog> dialog(TMarletForm::CreateForm<TEigenschaftenDialog>());
    TEigenschaftenSeite page = TEigenschaftenSeite::esAllgemein;
    // APage is the callers' own numbering, not the page index: 3 means the Kursplan page, which
    // stands last on the stack. Other numbers, 0 included, open the first page.
    switch (APage) {
    case 1: page = TEigenschaftenSeite::esZeitraum; break;
    case 2: page = TEigenschaftenSeite::esStatistik; break;
    case 3: page = TEigenschaftenSeite::esKursplan; break;
    case 4: page = TEigenschaftenSeite::esStundenplan; break;
    case 5: page = TEigenschaftenSeite::esTermine; break;
    default: break;
    }
    dialog->SetActivePage(page);
    // Set before ShowModal, because FormShow reads the flag while the window opens; a later change
    // would leave the controls in the old mode.
    dialog->SetReadOnly(AReadOnly);
    return dialog->ShowModal() == mrOk;
}
