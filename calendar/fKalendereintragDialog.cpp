/*
 * Implements the window in which one calendar entry is edited: one page holds its dates, texts and
 * options, the other is for choosing participants and seeing their time conflicts.
 * ExecuteKalendereintragDialog takes a backup, creates the form, runs it and rolls the data back
 * unless the result is OK, so the methods may write to the entry while the window is still open.
 * FormShow comes first, creates a missing entry and calls LoadTermin; SaveTermin copies the
 * controls back. Edits of dates and times pass through DateTimeChanged, which refreshes FStart and
 * FEnde, the span used for the conflict marks in the participant and selection lists. Code that
 * sets several controls at once does so between BeginUpdating and EndUpdating, because the date,
 * grid and filter handlers stay quiet while FUpdating is above 0.
 */
#include "calendar/fKalendereintragDialog.h"

#include "calendar/mZusatzkalenderModule.h"
#include "calendar/uCalendarUtils.h"
#include "calendar/uTeilnehmerDataSource.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletPropertySaver.h"
#include "foundation/MarletStorage.h"
#include "foundation/MarletStrUtils.h"
#include "plan/uDataUtils.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Fehlzeiten.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "plan/uPlandaten_Zeitrahmen.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Bloecke.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uPlaneintraege_Format.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Konflikte.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"
#include "plan/uZusatzkalender.h"
#include "remote/uEmailUtils.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/fKlasseFehltDialog.h"
#include "views/uDialogUtils.h"
#include "views/uGridLayout.h"
#include "views/uImagesModule.h"
#include "views/uOptions.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QScrollArea>
#include <QStyledItemDelegate>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QPushButton>
#include <QSpinBox>
#include <QSplitter>
#include <QStackedWidget>
#include <QStyle>
#include <QTabWidget>
#include <QTableView>
#include <QTextEdit>
#include <QTimeEdit>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <cmath>

namespace fKalendereintragDialog_ {

const char* const SCaption = "Termin";
const char* const SEreignis = "Ereignis";
const char* const SNeuesEreignis = "Neues Ereignis";
const char* const SBestaetigen = "Bestätigen";
const char* const SHinweis = "Hinweis";
const char* const SVergangenheit = "Dieser Termin liegt in der Vergangenheit";
const char* const SZeitkonflikte = "Zeitkonflikte!";
// UpdateMessage replaces the %d by a plain text replacement, so the placeholder must stay in
// exactly this spelling.
const char* const SKonflikteAnzahl = "%d Änderungskonflikte.";
const char* const SNeuerZeitpunkt = "Neuer Zeitpunkt";
// Asked for with level 4 in two places: UpdateTerminControls uses it to enable the command and
// FehlzeitenEintragen tests it again before acting. The two have to agree.
const char* const SAbsenceRight = "TesmarOndo.EditAbsences";
const char* const SKeinFehlzeitRecht = "Fehlzeiten einzutragen erfordert das Recht, Fehlzeiten aller Planobjekte zu ändern.";
// Holds the column layout of the participant grid, read at the end of the constructor and written
// in the destructor. The check boxes, filters and splitter heights go under the form's own storage
// key instead.
const char* const SRegistryKey = "Software\\Korbel Systems\\Tesmar 6\\Main\\CalendarEventDialog";

// The durations of the combo's items 1 to 13, in minutes.
const int DauerMinuten[] = {5, 10, 15, 30, 45, 60, 90, 120, 150, 180, 240, 360, 480};

// The function-local static is built on first use, so a runner can be set from anywhere without
// depending on the order in which files initialise their globals. While it is empty, the dialog
// runs through ShowModal.
std::function<int32_t(TKalendereintragDialog*)>& Runner()
{
    static std::function<int32_t(TKalendereintragDialog*)> runner;
    return runner;
}

// A date editor that can be empty: its minimum date stands for no date.
const QDate LeeresDatum(1900, 1, 1);

// Gives a null variant for a blank editor, so callers test for a missing date with isNull. The
// minimum date itself, 01.01.1900, can therefore not be entered as a real date.
QVariant DateValue(const QDateEdit* AEdit)
{
    return AEdit->date() == AEdit->minimumDate() ? QVariant() : QVariant(AEdit->date());
}

// A time of 00:00 is an empty time editor, as a time part of 0 is no time.
QVariant TimeValue(const QTimeEdit* AEdit)
{
    return AEdit->time() == QTime(0, 0) ? QVariant() : QVariant(AEdit->time());
}

// The way from an editor's date to the day number that entries use for their times; a date that
// cannot be converted counts as 0. DateOf is the way back.
double DayOf(const QDate& ADate)
{
    return VarToDateDef(QVariant(ADate), 0);
}

// Day numbers count from 30.12.1899, so 2 is 01.01.1900. The small amount added before rounding
// down keeps a value that arithmetic has left a hair below a whole day, such as 44999.9999999999,
// on day 45000 instead of the day before.
QDate DateOf(double ADay)
{
    return QDate(1899, 12, 30).addDays(qint64(std::floor(ADay + 1e-9)));
}

// The clock time of a day number, to the minute.
QTime TimeOf(double AValue)
{
    // Uses the same tolerance as DateOf, so both agree on which day a value belongs to. The
    // fraction can then be slightly negative, which still rounds to minute 0.
    const double frac = AValue - std::floor(AValue + 1e-9);
    // A value of 0.375 gives 540 minutes, that is 09:00. The modulo catches a value in the last
    // half minute of a day: it rounds up to 1440, which QTime could not represent, and becomes
    // 00:00.
    const int minutes = int(std::lround(frac * 1440.0)) % 1440;
    return QTime(minutes / 60, minutes % 60);
}

// Counts whole minutes and drops the seconds: 09:30 is 570 / 1440, about 0.3958. An invalid time
// counts as midnight.
double FracOf(const QTime& ATime)
{
    return ATime.isValid() ? (ATime.hour() * 60 + ATime.minute()) / 1440.0 : 0;
}

// Both 0 and -700000 are treated as no date and set the editor to its minimum, which it shows as a
// blank. Any time part in ADay is dropped by DateOf.
void SetDate(QDateEdit* AEdit, double ADay)
{
    if (ADay == 0 || ADay == -700000)
        AEdit->setDate(AEdit->minimumDate());
    else
        AEdit->setDate(DateOf(ADay));
}

// A time editor whose Delete key clears it.
class TClearTimeEdit : public QTimeEdit
{
public:
    using QTimeEdit::QTimeEdit;

protected:
    void keyPressEvent(QKeyEvent* AEvent) override
    {
        if (AEvent->key() == Qt::Key_Delete) {
            // Midnight is the editor's minimum and so appears blank, and TimeValue reads it back
            // as no time. The return keeps the base class from handling the Delete key as well.
            setTime(QTime(0, 0));
            return;
        }
        QTimeEdit::keyPressEvent(AEvent);
    }
};

QDateEdit* NewDateEdit(QWidget* AParent, const char* AName)
{
    auto* e = new QDateEdit(AParent);
    e->setObjectName(QLatin1String(AName));
    e->setCalendarPopup(true);
    e->setMinimumDate(LeeresDatum);
    // Qt shows this text in place of the minimum date. It has to be a space, since an empty string
    // switches the feature off and the editor would show 01.01.1900.
    e->setSpecialValueText(QStringLiteral(" "));
    e->setDisplayFormat(QStringLiteral("ddd dd.MM.yyyy"));
    e->setDate(LeeresDatum);
    return e;
}

// The editor starts at 00:00, its minimum, and so looks empty. A real midnight looks the same, yet
// FracOf still counts it as 0, so a span can be computed either way.
QTimeEdit* NewTimeEdit(QWidget* AParent, const char* AName)
{
    auto* e = new TClearTimeEdit(AParent);
    e->setObjectName(QLatin1String(AName));
    e->setDisplayFormat(QStringLiteral("HH:mm"));
    e->setMinimumTime(QTime(0, 0));
    e->setSpecialValueText(QStringLiteral(" "));
    e->setTime(QTime(0, 0));
    return e;
}

QComboBox* NewCombo(QWidget* AParent, const char* AName, const QStringList& AItems = {})
{
    auto* c = new QComboBox(AParent);
    c->setObjectName(QLatin1String(AName));
    c->addItems(AItems);
    return c;
}

std::unique_ptr<TMarletMsgBox> NewBox(const QString& ACaption, TMarletMsgBoxBtns AButtons, TMarletMsgBoxIcon AIcon,
                                      const QStringList& AText)
{
    auto box = std::make_unique<TMarletMsgBox>();
    box->Caption = ACaption;
    box->Buttons = AButtons;
    box->Icon = AIcon;
    box->SetMsgText(AText);
    return box;
}

// The additional calendar an entry lies in; nil for the plan's.
TZETZusatzkalender* ZusatzkalenderOf(const TZETKalendereintrag* K)
{
    // The cast gives null for a calendar of another class, which is how an entry of the plan's own
    // calendar is told apart. A null entry is accepted too.
    return K ? DataCast<TZETZusatzkalender>(K->Kalender()) : nullptr;
}

// Holds the plan's change tracking locked for a scope (when asked).
class TTrackingLock
{
public:
    // The plan is fetched once and kept, so the destructor unlocks the very plan that was locked.
    // With ALock false, or without a plan, both ends do nothing.
    explicit TTrackingLock(bool ALock) : FPlan(ALock ? GetPlan() : nullptr)
    {
        if (FPlan)
            FPlan->LockChangeTracking();
    }
    ~TTrackingLock()
    {
        if (FPlan)
            FPlan->UnlockChangeTracking();
    }
    // A copy would unlock twice for a single lock, so copying is ruled out.
    TTrackingLock(const TTrackingLock&) = delete;
    TTrackingLock& operator=(const TTrackingLock&) = delete;

private:
    TZETPlan* FPlan;
};

// The time frame of an object that gets an absence: a lesson's, a plan
// object's own, else the plan's.
TZETZeitrahmen* ZeitrahmenOf(const TZETDataObject* AObjekt)
{
    // The tests run from the most specific frame to the most general. A lesson or plan object
    // without a frame of its own does not end the search but falls through, down to the frame in
    // the plan's settings.
    if (auto* v = DataCast<TZETVeranstaltung>(AObjekt))
        if (TZETZeitrahmen* z = GetVeranstaltungZeitrahmen(v))
            return z;
    if (auto* p = DataCast<TZETPlanobjekt>(AObjekt))
        if (p->Zeitrahmen())
            return p->Zeitrahmen();
    return GetPlan()->Einstellungen()->Zeitrahmen();
}

QGroupBox* RibbonGroup(QWidget* AParent, const QString& ACaption, const QList<QAction*>& AActions,
                       QList<QToolButton*>* AButtons = nullptr)
{
    auto* group = new QGroupBox(ACaption, AParent);
    group->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Preferred);
    auto* row = new QHBoxLayout(group);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);
    for (QAction* a : AActions) {
        auto* b = new QToolButton(group);
        b->setDefaultAction(a);
        b->setToolButtonStyle(Qt::ToolButtonTextOnly);
        b->setVisible(a->isVisible());
        // A tool button does not hide itself when its default action becomes invisible, so the
        // action's change signal is passed on. That is how the command for deleting change
        // conflicts appears once UpdateMessage makes it visible. With the button as context the
        // connection ends together with it.
        QObject::connect(a, &QAction::changed, b, [a, b] { b->setVisible(a->isVisible()); });
        row->addWidget(b);
        if (AButtons)
            AButtons->append(b);
    }
    return group;
}

// The participant grid's columns as the user reads them: the conflict as
// an icon, the kind and the role by name, under the grid's captions.
const char* const ArtNamen[] = {"Person", "Gruppe", "Lehrer", "Schüler", "Raum", "Ressource", "Kurs"};

// Read from the plan on each call, and null without a plan. The grid model and the delegate both
// go through here, because a role is stored as a position in this list and means the same in both
// only while they use the same list.
const TMarletDataList* RollenListe()
{
    const TZETPlan* plan = GetPlan();
    return plan ? plan->Verzeichnisse()->Rollen() : nullptr;
}

// Stands between the participant data source and the grid. The source keeps plain codes; text,
// icons and tool tips are made from them here, while the edit role passes through unchanged, which
// the delegate needs to find the current choice. Rows map one to one, so a grid row number can be
// used directly on the data source, as ZeileLoeschen does.
class TTeilnehmerGridModel : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    QVariant data(const QModelIndex& AIndex, int ARole) const override
    {
        // Fetched with the edit role whichever role the view asks for, because the cases below
        // translate the raw code and not a text.
        const QVariant value = QIdentityProxyModel::data(AIndex, Qt::EditRole);
        switch (AIndex.column()) {
        case TTeilnehmerDataSource::tiKonflikt:
            // An invalid value means that there is nothing to warn about, and then neither icon
            // nor tool tip is given. The display role below returns nothing, so that the raw value
            // does not appear as text beside the icon.
            if (ARole == Qt::DecorationRole && value.isValid())
                return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
            if (ARole == Qt::ToolTipRole && value.isValid())
                return QStringLiteral("Zeitkonflikt");
            return ARole == Qt::DisplayRole ? QVariant() : QIdentityProxyModel::data(AIndex, ARole);
        case TTeilnehmerDataSource::tiArt: {
            const int art = value.toInt();
            // A code outside 0 to 6 shows an empty cell instead of reading past the names.
            if (ARole == Qt::DisplayRole)
                return art >= 0 && art < 7 ? QString::fromUtf8(ArtNamen[art]) : QString();
            if (ARole == Qt::DecorationRole)
                return SmallImageIcon(GetTeilnehmerImageIndex(TZETTeilnehmerArt(art)));
            break;
        }
        case TTeilnehmerDataSource::tiRolle:
            if (ARole == Qt::DisplayRole) {
                const TMarletDataList* rollen = RollenListe();
                // The stored role is a position: 2 shows the short name of the third role. A
                // missing value becomes -1, and both this and a position past the end of the list
                // leave the cell empty.
                const int i = value.isValid() ? value.toInt() : -1;
                const auto* r = rollen && i >= 0 && i < rollen->Count() ? DataCast<TZETSchluessel>(rollen->Item(i))
                                                                         : nullptr;
                return r ? QVariant(r->Kuerzel()) : QVariant();
            }
            break;
        default:
            break;
        }
        return QIdentityProxyModel::data(AIndex, ARole);
    }
    QVariant headerData(int ASection, Qt::Orientation AnOrientation, int ARole) const override
    {
        // Indexed by the section number, so the order has to follow the columns of the data
        // source. Sections from 5 on fall back to the base model.
        static const char* const captions[] = {"S", "Typ", "Teilnehmer", "E-Mail", "Rolle"};
        if (AnOrientation == Qt::Horizontal && ARole == Qt::DisplayRole && ASection >= 0 && ASection < 5)
            return QString::fromUtf8(captions[ASection]);
        return QIdentityProxyModel::headerData(ASection, AnOrientation, ARole);
    }
    Qt::ItemFlags flags(const QModelIndex& AIndex) const override
    {
        // The conflict is a result and not an input, so its column loses the editable flag; for
        // the other columns the data source decides.
        Qt::ItemFlags f = QIdentityProxyModel::flags(AIndex);
        if (AIndex.column() == TTeilnehmerDataSource::tiKonflikt)
            f &= ~Qt::ItemIsEditable;
        return f;
    }
};

// The kind and the role are chosen from their lists; an empty role is none.
class TTeilnehmerGridDelegate : public QStyledItemDelegate
{
public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget* createEditor(QWidget* AParent, const QStyleOptionViewItem& AOption,
                          const QModelIndex& AIndex) const override
    {
        if (AIndex.column() != TTeilnehmerDataSource::tiArt && AIndex.column() != TTeilnehmerDataSource::tiRolle)
            return QStyledItemDelegate::createEditor(AParent, AOption, AIndex);
        auto* box = new QComboBox(AParent);
        if (AIndex.column() == TTeilnehmerDataSource::tiArt) {
            // The code goes into the item's data, and setModelData writes that data back. The
            // shown names can thus be changed without touching what is stored.
            for (int i = 0; i < 7; ++i)
                box->addItem(QString::fromUtf8(ArtNamen[i]), i);
        } else {
            // The first item carries an invalid variant. Choosing it hands the model no value,
            // which stands for no role.
            box->addItem(QString(), QVariant());
            const TMarletDataList* rollen = RollenListe();
            // The item's data is the position in the full role list, even when an entry of another
            // class is skipped. The row in the box and the role's position can therefore differ,
            // and setEditorData searches by data instead of setting the row.
            for (int32_t i = 0; rollen && i < rollen->Count(); ++i)
                if (const auto* r = DataCast<TZETSchluessel>(rollen->Item(i)))
                    box->addItem(r->Kuerzel(), i);
        }
        return box;
    }
    void setEditorData(QWidget* AEditor, const QModelIndex& AIndex) const override
    {
        if (auto* box = dynamic_cast<QComboBox*>(AEditor)) {
            const QVariant v = AIndex.model()->data(AIndex, Qt::EditRole);
            // A missing or negative value is looked up as an invalid variant, which matches the
            // blank role. If nothing matches, findData gives -1 and the next line falls back to
            // the first item.
            const int i = box->findData(v.isValid() && v.toInt() >= 0 ? v : QVariant());
            box->setCurrentIndex(std::max(0, i));
            return;
        }
        QStyledItemDelegate::setEditorData(AEditor, AIndex);
    }
    void setModelData(QWidget* AEditor, QAbstractItemModel* AModel, const QModelIndex& AIndex) const override
    {
        if (auto* box = dynamic_cast<QComboBox*>(AEditor)) {
            AModel->setData(AIndex, box->currentData(), Qt::EditRole);
            return;
        }
        QStyledItemDelegate::setModelData(AEditor, AModel, AIndex);
    }
};

} // namespace fKalendereintragDialog_

// ---------------------------------------------------------------------------
// Creation

TKalendereintragDialog::TKalendereintragDialog(QWidget* AOwner) : TAbstractForm(AOwner)
{
    using namespace fKalendereintragDialog_;
    // The entry is not known yet at this point: ExecuteKalendereintragDialog assigns FTermin after
    // construction. The constructor therefore builds the controls, the storage links and the
    // handlers, and leaves everything that depends on the entry to FormShow.
    setObjectName(QStringLiteral("KalendereintragDialog"));
    setWindowTitle(QString::fromUtf8(SCaption));
    setWindowFlag(Qt::Window, true);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);
    setMinimumSize(680, 540);
    resize(960, 640);
    SetStorage(ShellStorage());
    SetStorageKey(QStringLiteral("KalendereintragDialog"));
    SetStorePlacement(true);
    SetStoreComponents(true);
    // A replaceable function, so that a caller can supply its own answer to questions of rights.
    // The leading colons are needed because the member of the same name hides the global function.
    HasRight = [](const QString& APolicy, int32_t ALevel) { return ::HasRight(APolicy, ALevel); };
    FTeilnehmerDataSource = std::make_unique<TTeilnehmerDataSource>();
    FTeilnehmerDataSource->SetEditable(true);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 0);
    layout->setSpacing(4);

    // The ribbon: three groups of commands, no tab headers.
    FSpeichern = new QAction(QString::fromUtf8("Speichern && schließen"), this);
    FSpeichern->setShortcut(QKeySequence(Qt::Key_F7));
    FEmail = new QAction(QStringLiteral("E-Mail schreiben"), this);
    FFehlzeiten = new QAction(QStringLiteral("Fehlzeiten eintragen"), this);
    FLoeschen = new QAction(QString::fromUtf8("Termin löschen"), this);
    FKonflikteLoeschen = new QAction(QString::fromUtf8("Änderungskonflikte löschen"), this);
    // Made visible by UpdateMessage when it finds change conflicts for the first time. From then
    // on UpdateTerminControls just enables or disables it.
    FKonflikteLoeschen->setVisible(false);
    FTerminPage = new QAction(QStringLiteral("Termin"), this);
    FPlanungPage = new QAction(QStringLiteral("Teilnehmerplanung"), this);
    FTerminPage->setCheckable(true);
    FPlanungPage->setCheckable(true);
    FTerminPage->setChecked(true);
    FWiederholung = new QAction(QStringLiteral("Wiederholung"), this);
    FWiederholung->setVisible(false);
    FVorheriger = new QAction(QStringLiteral("Vorheriger"), this);
    FNaechster = new QAction(QString::fromUtf8("Nächster"), this);
    for (QAction* a : {FSpeichern, FEmail, FFehlzeiten, FLoeschen, FKonflikteLoeschen, FVorheriger, FNaechster})
        a->setObjectName(a->text());
    // Registered with the window itself, so that F7 does not depend on the button in the ribbon.
    addAction(FSpeichern);
    // On a narrow window the ribbon scrolls rather than squeezing its
    // buttons.
    auto* ribbonScroll = new QScrollArea(this);
    ribbonScroll->setFrameShape(QFrame::NoFrame);
    ribbonScroll->setWidgetResizable(true);
    ribbonScroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto* ribbon = new QWidget(ribbonScroll);
    auto* ribbonRow = new QHBoxLayout(ribbon);
    ribbonRow->setContentsMargins(0, 0, 0, 0);
    ribbonRow->addWidget(RibbonGroup(ribbon, QStringLiteral("Aktionen"),
                                     {FSpeichern, FEmail, FFehlzeiten, FLoeschen, FKonflikteLoeschen}));
    ribbonRow->addWidget(RibbonGroup(ribbon, QStringLiteral("Anzeigen"), {FTerminPage, FPlanungPage, FWiederholung}));
    ribbonRow->addWidget(RibbonGroup(ribbon, QString::fromUtf8("Verfügbarer Zeitpunkt"), {FVorheriger, FNaechster}));
    ribbonRow->addStretch(1);
    ribbonScroll->setWidget(ribbon);
    // Measured after the groups are in place, because the size hint depends on them. The vertical
    // scroll bar is switched off, so a ribbon taller than this would be cut.
    ribbonScroll->setFixedHeight(ribbon->sizeHint().height() + 4);
    layout->addWidget(ribbonScroll);

    // The message panel above the pages.
    FMessageSplitter = new QSplitter(Qt::Vertical, this);
    FMessageSplitter->setObjectName(QStringLiteral("MessageSplitter"));
    FMessageSplitter->setChildrenCollapsible(false);
    FMessagePanel = new QFrame(FMessageSplitter);
    FMessagePanel->setObjectName(QStringLiteral("pnlMessage"));
    // The style is tied to the object name. A rule for the frame class would also reach the label
    // inside, as QLabel is derived from QFrame.
    FMessagePanel->setStyleSheet(QStringLiteral(
        "#pnlMessage { border: 1px solid #c00000; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
        "stop:0 #fff4f4, stop:1 #ffd8d8); }"));
    auto* messageLayout = new QVBoxLayout(FMessagePanel);
    messageLayout->setContentsMargins(6, 4, 6, 4);
    FMessage = new QLabel(FMessagePanel);
    FMessage->setObjectName(QStringLiteral("lblMessage"));
    FMessage->setWordWrap(true);
    // The message includes descriptions taken from the plan's data, and the label would otherwise
    // read anything in them that looks like markup as rich text.
    FMessage->setTextFormat(Qt::PlainText);
    FMessage->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    messageLayout->addWidget(FMessage);
    FMessagePanel->setMinimumHeight(24);
    FPages = new QStackedWidget(FMessageSplitter);
    FMessageSplitter->addWidget(FMessagePanel);
    FMessageSplitter->addWidget(FPages);
    FMessageSplitter->setStretchFactor(1, 1);
    FMessageSplitter->setSizes({40, 540});
    layout->addWidget(FMessageSplitter, 1);

    // Page "Termin".
    auto* terminPage = new QWidget(FPages);
    terminPage->setObjectName(QStringLiteral("tshTermin"));
    auto* terminLayout = new QVBoxLayout(terminPage);
    terminLayout->setContentsMargins(4, 4, 4, 4);
    auto* grid = new QGridLayout();
    FDateStart = NewDateEdit(terminPage, "edtDateStart");
    FDateFinish = NewDateEdit(terminPage, "edtDateFinish");
    FTimeStart = NewTimeEdit(terminPage, "edtTimeStart");
    FTimeFinish = NewTimeEdit(terminPage, "edtTimeFinish");
    FAllDayBox = new QCheckBox(QString::fromUtf8("Ganztägig"), terminPage);
    FAllDayBox->setObjectName(QStringLiteral("cbxAllDay"));
    FUnterrichtsfrei = new QCheckBox(QStringLiteral("Unterrichtsfrei"), terminPage);
    FUnterrichtsfrei->setObjectName(QStringLiteral("cbxUnterrichtsfrei"));
    // Item 0 is a placeholder whose text UpdateDauer replaces by the present duration. Items 1 to
    // 13 have to stay in step with DauerMinuten: item 7, one and a half hours, belongs to
    // DauerMinuten[6], which is 90.
    FDauer = NewCombo(terminPage, "cbxDauer",
                      {QStringLiteral("X"), QStringLiteral("5 Minuten"), QStringLiteral("10 Minuten"),
                       QStringLiteral("15 Minuten"), QStringLiteral("30 Minuten"), QStringLiteral("45 Minuten"),
                       QStringLiteral("1 Stunde"), QStringLiteral("1,5 Stunden"), QStringLiteral("2 Stunden"),
                       QStringLiteral("2,5 Stunden"), QStringLiteral("3 Stunden"), QStringLiteral("4 Stunden"),
                       QStringLiteral("6 Stunden"), QStringLiteral("8 Stunden")});
    FDauer->setCurrentIndex(-1);
    FTitel = new QLineEdit(terminPage);
    FTitel->setObjectName(QStringLiteral("edtTitel"));
    FKategorie = NewCombo(terminPage, "edtKategorie");
    FKalender = NewCombo(terminPage, "edtKalender", {QStringLiteral("Hauptkalender")});
    // LoadTermin and SaveTermin cast between the item index and the enumeration value, so the
    // items here and in the status box below must keep the order of TZETVisibility and
    // TZETKalenderEintragStatus.
    FVisible = NewCombo(terminPage, "edtVisible", {QString::fromUtf8("Für alle"), QStringLiteral("Nur Teilnehmer")});
    FStatus = NewCombo(terminPage, "edtStatus",
                       {QString::fromUtf8("Bestätigt"), QString::fromUtf8("Vorläufig"), QStringLiteral("Abgebrochen")});
    FZeitkonto = NewCombo(terminPage, "edtZeitkonto");
    FPruefung = new QLineEdit(terminPage);
    FPruefung->setObjectName(QStringLiteral("edtPruefung"));
    FKlasse = NewCombo(terminPage, "edtKlasse");
    FStufe = new QSpinBox(terminPage);
    FStufe->setObjectName(QStringLiteral("edtStufe"));
    FStufe->setRange(0, 99);
    FStufe->setSpecialValueText(QStringLiteral(" "));
    auto label = [terminPage](const char* AText) { return new QLabel(QString::fromUtf8(AText), terminPage); };
    grid->addWidget(label("Beginnt"), 0, 0);
    grid->addWidget(FDateStart, 0, 1);
    grid->addWidget(FTimeStart, 0, 2);
    grid->addWidget(FAllDayBox, 0, 3);
    grid->addWidget(FUnterrichtsfrei, 0, 4);
    grid->addWidget(label("Endet"), 1, 0);
    grid->addWidget(FDateFinish, 1, 1);
    grid->addWidget(FTimeFinish, 1, 2);
    grid->addWidget(label("Dauer"), 1, 3);
    grid->addWidget(FDauer, 1, 4);
    grid->addWidget(label("Titel"), 2, 0);
    grid->addWidget(FTitel, 2, 1, 1, 4);
    grid->addWidget(label("Kategorie"), 3, 0);
    grid->addWidget(FKategorie, 3, 1, 1, 2);
    grid->addWidget(label("Kalender"), 3, 3);
    grid->addWidget(FKalender, 3, 4);
    grid->addWidget(label("Sichtbar"), 4, 0);
    grid->addWidget(FVisible, 4, 1, 1, 2);
    grid->addWidget(label("Status"), 4, 3);
    grid->addWidget(FStatus, 4, 4);
    grid->addWidget(label("Zeitkonto"), 5, 0);
    grid->addWidget(FZeitkonto, 5, 1, 1, 2);
    grid->addWidget(label("Prüfung"), 5, 3);
    grid->addWidget(FPruefung, 5, 4);
    grid->addWidget(label("Klasse"), 6, 0);
    grid->addWidget(FKlasse, 6, 1, 1, 2);
    grid->addWidget(label("Stufe"), 6, 3);
    grid->addWidget(FStufe, 6, 4);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(4, 1);
    terminLayout->addLayout(grid);
    auto* lower = new QSplitter(Qt::Horizontal, terminPage);
    auto* texts = new QWidget(lower);
    auto* textsLayout = new QVBoxLayout(texts);
    textsLayout->setContentsMargins(0, 0, 0, 0);
    FAdresse = new QTextEdit(texts);
    FAdresse->setObjectName(QStringLiteral("edtAdresse"));
    // SaveTermin reads the plain text, so pasted formatting would be visible here and then lost.
    FAdresse->setAcceptRichText(false);
    FAdresse->setMaximumHeight(60);
    FNotizen = new QTextEdit(texts);
    FNotizen->setObjectName(QStringLiteral("edtNotizen"));
    FNotizen->setAcceptRichText(false);
    textsLayout->addWidget(new QLabel(QStringLiteral("Ort"), texts));
    textsLayout->addWidget(FAdresse);
    textsLayout->addWidget(new QLabel(QStringLiteral("Notizen"), texts));
    textsLayout->addWidget(FNotizen, 1);
    auto* members = new QWidget(lower);
    auto* membersLayout = new QVBoxLayout(members);
    membersLayout->setContentsMargins(0, 0, 0, 0);
    FTeilnehmerListView = new QTreeWidget(members);
    FTeilnehmerListView->setObjectName(QStringLiteral("TeilnehmerListView"));
    FTeilnehmerListView->setHeaderHidden(true);
    FTeilnehmerListView->setRootIsDecorated(false);
    FTeilnehmerListView->setSelectionMode(QAbstractItemView::NoSelection);
    FTeilnehmerButton = new QPushButton(QStringLiteral("Teilnehmer"), members);
    FTeilnehmerButton->setObjectName(QStringLiteral("TeilnehmerButton"));
    membersLayout->addWidget(FTeilnehmerListView, 1);
    membersLayout->addWidget(FTeilnehmerButton);
    lower->addWidget(texts);
    lower->addWidget(members);
    lower->setStretchFactor(0, 3);
    lower->setStretchFactor(1, 2);
    terminLayout->addWidget(lower, 1);
    FPages->addWidget(terminPage);

    // Page "Planung".
    auto* planungPage = new QWidget(FPages);
    planungPage->setObjectName(QStringLiteral("tshPlanung"));
    auto* planungLayout = new QVBoxLayout(planungPage);
    planungLayout->setContentsMargins(4, 4, 4, 4);
    FPlanungSplitter = new QSplitter(Qt::Vertical, planungPage);
    auto* gridPanel = new QWidget(FPlanungSplitter);
    auto* gridLayout = new QVBoxLayout(gridPanel);
    gridLayout->setContentsMargins(0, 0, 0, 0);
    auto* buttons = new QHBoxLayout();
    FNeueZeile = new QPushButton(QStringLiteral("Neue Zeile"), gridPanel);
    FZeileLoeschen = new QPushButton(QString::fromUtf8("Zeile löschen"), gridPanel);
    FHinzufuegen = new QPushButton(QString::fromUtf8("Teilnehmer hinzufügen"), gridPanel);
    FAuswahlAnzeigen = new QPushButton(QString::fromUtf8("Auswahl schließen"), gridPanel);
    FUp = new QPushButton(QString::fromUtf8("▲"), gridPanel);
    FDown = new QPushButton(QString::fromUtf8("▼"), gridPanel);
    FUp->setObjectName(QStringLiteral("UpButton"));
    FDown->setObjectName(QStringLiteral("DownButton"));
    for (QPushButton* b : {FNeueZeile, FZeileLoeschen, FHinzufuegen, FAuswahlAnzeigen, FUp, FDown})
        buttons->addWidget(b);
    buttons->addStretch(1);
    gridLayout->addLayout(buttons);
    FTeilnehmerGrid = new QTableView(gridPanel);
    FTeilnehmerGrid->setObjectName(QStringLiteral("TeilnehmerGridView"));
    auto* gridModel = new fKalendereintragDialog_::TTeilnehmerGridModel(FTeilnehmerGrid);
    gridModel->setSourceModel(FTeilnehmerDataSource.get());
    FTeilnehmerGrid->setModel(gridModel);
    FTeilnehmerGrid->setItemDelegate(new fKalendereintragDialog_::TTeilnehmerGridDelegate(FTeilnehmerGrid));
    FTeilnehmerGrid->setSelectionBehavior(QAbstractItemView::SelectRows);
    FTeilnehmerGrid->setSelectionMode(QAbstractItemView::ExtendedSelection);
    FTeilnehmerGrid->verticalHeader()->hide();
    FTeilnehmerGrid->horizontalHeader()->setStretchLastSection(true);
    // Starting widths. The stored layout is restored near the end of the constructor and so takes
    // precedence over them.
    FTeilnehmerGrid->setColumnWidth(0, 24);
    FTeilnehmerGrid->setColumnWidth(1, 60);
    FTeilnehmerGrid->setColumnWidth(2, 220);
    FTeilnehmerGrid->setColumnWidth(3, 180);
    gridLayout->addWidget(FTeilnehmerGrid, 1);
    FAuswahlPageControl = new QTabWidget(FPlanungSplitter);
    FAuswahlPageControl->setObjectName(QStringLiteral("AuswahlPageControl"));
    // The index of a tab is also the index into FAuswahlListen and is cast to TAuswahlSeite, so
    // the names have to follow the order of that enumeration.
    const char* const pageNames[6] = {"Lehrer", "Klassen", "Schüler", "Räume", "Ressourcen", "Kurse"};
    for (int i = 0; i < 6; ++i) {
        auto* page = new QWidget(FAuswahlPageControl);
        auto* pageLayout = new QVBoxLayout(page);
        pageLayout->setContentsMargins(2, 2, 2, 2);
        auto* filters = new QHBoxLayout();
        switch (i) {
        case asLehrer:
            FNurFachlehrer = new QCheckBox(QStringLiteral("Nur Fachlehrer"), page);
            FFach = NewCombo(page, "edtFach");
            FNurTeam = new QCheckBox(QStringLiteral("Nur Lehrer des Teams"), page);
            FTeam = NewCombo(page, "edtTeam");
            FNurStufe = new QCheckBox(QStringLiteral("Nur Lehrer der Stufe"), page);
            FStufeVon = new QSpinBox(page);
            FStufeVon->setObjectName(QStringLiteral("edtStufeVon"));
            FStufeVon->setRange(0, 13);
            FStufeBis = new QSpinBox(page);
            FStufeBis->setObjectName(QStringLiteral("edtStufeBis"));
            FStufeBis->setRange(0, 13);
            FStufeBis->setValue(13);
            for (QWidget* w : std::initializer_list<QWidget*>{FNurFachlehrer, FFach, FNurTeam, FTeam, FNurStufe,
                                                              FStufeVon})
                filters->addWidget(w);
            filters->addWidget(new QLabel(QStringLiteral("bis"), page));
            filters->addWidget(FStufeBis);
            break;
        case asSchueler:
            FNurPrueflinge = new QCheckBox(QString::fromUtf8("Nur Prüflinge des Prüfers"), page);
            FNurKlassenSchueler = new QCheckBox(QString::fromUtf8("Nur Schüler der Klasse(n)"), page);
            filters->addWidget(FNurPrueflinge);
            filters->addWidget(FNurKlassenSchueler);
            break;
        case asKurse:
            FKlassenFilter = NewCombo(page, "edtKlassenFilter");
            filters->addWidget(new QLabel(QStringLiteral("Klasse"), page));
            filters->addWidget(FKlassenFilter);
            break;
        default:
            break;
        }
        filters->addStretch(1);
        // The stretch is already one item, so a count above 1 means that the page has filters of
        // its own. On the other pages the layout was never given to a parent, so it has to be
        // deleted here.
        if (filters->count() > 1)
            pageLayout->addLayout(filters);
        else
            delete filters;
        FAuswahlListen[i] = new QListWidget(page);
        FAuswahlListen[i]->setObjectName(QStringLiteral("AuswahlListe%1").arg(i));
        FAuswahlListen[i]->setSelectionMode(QAbstractItemView::ExtendedSelection);
        FAuswahlListen[i]->setViewMode(QListView::ListMode);
        FAuswahlListen[i]->setFlow(QListView::TopToBottom);
        FAuswahlListen[i]->setWrapping(true);
        FAuswahlListen[i]->setResizeMode(QListView::Adjust);
        pageLayout->addWidget(FAuswahlListen[i], 1);
        FAuswahlPageControl->addTab(page, QString::fromUtf8(pageNames[i]));
    }
    FPlanungSplitter->addWidget(gridPanel);
    FPlanungSplitter->addWidget(FAuswahlPageControl);
    planungLayout->addWidget(FPlanungSplitter, 1);
    FPages->addWidget(planungPage);

    // The status bar with two panels.
    auto* status = new QHBoxLayout();
    status->setContentsMargins(2, 0, 2, 2);
    // The loop variable is a reference to the pointer, so the assignment fills the member array.
    for (QLabel*& panel : FStatusPanels) {
        panel = new QLabel(this);
        panel->setFrameShape(QFrame::StyledPanel);
        status->addWidget(panel, 1);
    }
    layout->addLayout(status);

    // Pages whose plan list is empty are hidden.
    if (const TZETPlan* plan = GetPlan()) {
        // Five lists for the tabs 0 to 4, in tab order. The course tab has no list here and stays
        // visible even when the others are hidden. Without a plan no tab is hidden.
        const TMarletDataList* lists[5] = {plan->Lehrer(), plan->Klassen(), plan->Schueler(), plan->Raeume(),
                                           plan->Ressourcen()};
        for (int i = 4; i >= 0; --i)
            FAuswahlPageControl->setTabVisible(i, lists[i] && lists[i]->Count() > 0);
    }
    // Selects the first tab that is left: in a plan without teachers but with classes, tab 0 is
    // hidden and tab 1 becomes current.
    for (int i = 0; i < 6; ++i)
        if (FAuswahlPageControl->isTabVisible(i)) {
            FAuswahlPageControl->setCurrentIndex(i);
            break;
        }
    FMessagePanel->hide();

    // The message boxes.
    FLoeschenMsgBox = NewBox(QString::fromUtf8(SBestaetigen), TMarletMsgBoxBtns::mbbYesNo,
                             TMarletMsgBoxIcon::mbiQuestion,
                             {QString::fromUtf8("Wollen Sie diesen Termin wirklich löschen?")});
    FLoeschenMsgBox->DefaultButton = 2;
    FAenderungenMsgBox = NewBox(QString::fromUtf8(SBestaetigen), TMarletMsgBoxBtns::mbbYesNo,
                                TMarletMsgBoxIcon::mbiQuestion,
                                {QString::fromUtf8("Möchten Sie die Änderungskonflikte wirklich löschen?")});
    // The line with %s is filled when the box is executed, with the names of the participants that
    // FehlzeitenEintragen has collected.
    FFehlzeitenMsgBox = NewBox(
        QString::fromUtf8(SBestaetigen), TMarletMsgBoxBtns::mbbYesNo, TMarletMsgBoxIcon::mbiQuestion,
        {QString::fromUtf8("Möchten Sie für folgende Teilnehmer Fehlzeiten eintragen bzw. modifizieren?"), QString(),
         QStringLiteral("%s"), QString()});
    FKeineFehlzeitenMsgBox = NewBox(
        QString::fromUtf8(SHinweis), TMarletMsgBoxBtns::mbbOK, TMarletMsgBoxIcon::mbiInformation,
        {QStringLiteral("Kein Lehrer, keine Klasse bzw. kein Raum hat Unterricht zu dieser Zeit."),
         QStringLiteral("Es werden keine Fehlzeiten erzeugt.")});

    // The filter combos hold their items already, so that their stored
    // indexes find them.
    if (const TZETPlan* plan = GetPlan()) {
        FillImageComboBox(FKlassenFilter, plan->Klassen(), nullptr, true);
        FillImageComboBox(FTeam, plan->Teams(), nullptr, true);
        FillImageComboBox(FFach, plan->Faecher(), nullptr, true);
    }

    // What is kept under the storage key.
    auto keep = [this](QObject* AControl, const char* APath, const char* AName) {
        // APath names the Qt property that is read and written, and AName the key it is stored
        // under: the lower level limit is the property "value" under "edtStufeVon". Changing a key
        // makes a setting stored earlier unreachable.
        TMarletComponentLink* link = StorageLinks()->Add();
        link->SetComponent(AControl);
        TMarletPropertyLink* property = link->Properties().Add();
        property->Path = QLatin1String(APath);
        property->StoredKey = QLatin1String(AName);
        property->StoredName = QLatin1String(APath);
    };
    keep(FAllDayBox, "checked", "cbxAllDay");
    keep(FUnterrichtsfrei, "checked", "cbxUnterrichtsfrei");
    keep(FNurFachlehrer, "checked", "cbxNurFachlehrer");
    keep(FNurTeam, "checked", "cbxNurTeam");
    keep(FNurStufe, "checked", "cbxNurStufe");
    keep(FNurPrueflinge, "checked", "cbxNurPrueflinge");
    keep(FNurKlassenSchueler, "checked", "cbxNurKlassenSchueler");
    keep(FStufeVon, "value", "edtStufeVon");
    keep(FStufeBis, "value", "edtStufeBis");
    keep(FFach, "currentIndex", "edtFach");
    keep(FTeam, "currentIndex", "edtTeam");
    keep(FKlassenFilter, "currentIndex", "edtKlassenFilter");
    // The heights of the selection lists and of the message panel.
    OnLoadProperties = [this](TMarletForm*) {
        if (!Storage())
            return;
        const int auswahl = Storage()->ReadInteger(StorageKey(), QStringLiteral("AuswahlPageControl.Height"), 0);
        const int message = Storage()->ReadInteger(StorageKey(), QStringLiteral("pnlMessage.Height"), 0);
        if (auswahl > 0) {
            // The splitter may still be small when the settings are loaded, so the total is at
            // least the stored height plus 100. With 300 stored and a splitter height of 0 the
            // sizes become 100 and 300, which leaves room for the grid.
            const int total = std::max(FPlanungSplitter->height(), auswahl + 100);
            FPlanungSplitter->setSizes({total - auswahl, auswahl});
        }
        if (message > 0)
            FMessageSplitter->setSizes({message, std::max(FMessageSplitter->height() - message, 300)});
    };
    OnSaveProperties = [this](TMarletForm*) {
        if (!Storage())
            return;
        // Pane 1 holds the selection lists, and pane 0 of the other splitter the message. A pane
        // hidden at this moment reports 0, which loading takes as nothing stored.
        Storage()->WriteInteger(StorageKey(), QStringLiteral("AuswahlPageControl.Height"),
                                FPlanungSplitter->sizes().value(1));
        Storage()->WriteInteger(StorageKey(), QStringLiteral("pnlMessage.Height"), FMessageSplitter->sizes().value(0));
    };
    RestoreGridLayout(FTeilnehmerGrid->horizontalHeader(), QString::fromUtf8(SRegistryKey), QString(),
                      QStringLiteral("Member2"));

    // The controls' handlers.
    const auto dateTimeChanged = [this] {
        // While controls are being loaded, each single change would otherwise trigger a new
        // computation with some editors already new and others still old.
        if (FUpdating == 0)
            DateTimeChanged();
    };
    connect(FDateStart, &QDateEdit::dateChanged, this, dateTimeChanged);
    connect(FDateFinish, &QDateEdit::dateChanged, this, dateTimeChanged);
    connect(FTimeStart, &QTimeEdit::timeChanged, this, dateTimeChanged);
    connect(FTimeFinish, &QTimeEdit::timeChanged, this, dateTimeChanged);
    connect(FAllDayBox, &QCheckBox::toggled, this, dateTimeChanged);
    connect(FUnterrichtsfrei, &QCheckBox::toggled, this, [this] {
        // This box does not change the span, so the duration is left alone. The message comes
        // first because it refills the conflict list from which UpdateTerminControls enables the
        // delete command.
        if (FUpdating == 0) {
            UpdateMessage(QString());
            UpdateTerminControls();
        }
    });
    // The activated signal comes from a choice by the user and not from setCurrentIndex.
    // UpdateDauer can therefore select item 0 without starting DauerCloseUp.
    connect(FDauer, qOverload<int>(&QComboBox::activated), this, [this] { DauerCloseUp(); });
    connect(FTitel, &QLineEdit::textChanged, this, [this] { UpdateTerminControls(); });
    connect(FPruefung, &QLineEdit::textChanged, this, [this] { UpdateTerminControls(); });
    connect(FSpeichern, &QAction::triggered, this, [this] { SpeichernUndSchliessen(); });
    connect(FEmail, &QAction::triggered, this, [this] { EmailSchreiben(); });
    connect(FFehlzeiten, &QAction::triggered, this, [this] { FehlzeitenEintragen(); });
    connect(FLoeschen, &QAction::triggered, this, [this] { TerminLoeschen(); });
    connect(FKonflikteLoeschen, &QAction::triggered, this, [this] { AenderungskonflikteLoeschen(); });
    connect(FTerminPage, &QAction::triggered, this, [this] { ShowTermin(); });
    connect(FPlanungPage, &QAction::triggered, this, [this] { ShowPlanung(); });
    connect(FTeilnehmerButton, &QPushButton::clicked, this, [this] { ShowPlanung(); });
    // The sign gives the direction of the search and the number its step in minutes.
    connect(FVorheriger, &QAction::triggered, this, [this] { GeheZuFreiemZeitpunkt(-15); });
    connect(FNaechster, &QAction::triggered, this, [this] { GeheZuFreiemZeitpunkt(15); });
    connect(FNeueZeile, &QPushButton::clicked, this, [this] { NeueZeile(); });
    connect(FZeileLoeschen, &QPushButton::clicked, this, [this] { ZeileLoeschen(); });
    connect(FHinzufuegen, &QPushButton::clicked, this, [this] { AddSelectedTeilnehmer(); });
    connect(FUp, &QPushButton::clicked, this, [this] { MoveTeilnehmer(-1); });
    connect(FDown, &QPushButton::clicked, this, [this] { MoveTeilnehmer(1); });
    connect(FAuswahlAnzeigen, &QPushButton::clicked, this, [this] {
        FAuswahlPageControl->setVisible(!FAuswahlPageControl->isVisible());
        UpdateTerminControls();
    });
    // Nothing is filled while the first page is showing; ShowPlanung fills the lists when the
    // planning page opens.
    connect(FAuswahlPageControl, &QTabWidget::currentChanged, this, [this] {
        if (FUpdating == 0 && FPages->currentIndex() == 1)
            UpdateAuswahl();
    });
    for (QListWidget* list : FAuswahlListen) {
        connect(list, &QListWidget::itemSelectionChanged, this, [this] { UpdateTerminControls(); });
        connect(list, &QListWidget::currentItemChanged, this, [this] { UpdateTerminControls(); });
        connect(list, &QListWidget::itemDoubleClicked, this, [this] { AddSelectedTeilnehmer(); });
    }
    // Setting a model gives the view a new selection model, so these two connections have to come
    // after setModel.
    connect(FTeilnehmerGrid->selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this] { UpdateTerminControls(); });
    connect(FTeilnehmerGrid->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { UpdateTerminControls(); });
    // An edit in the grid can change who takes part, so the list on the first page is rebuilt
    // along with its conflict marks. During a block update this is left to the caller.
    connect(FTeilnehmerDataSource.get(), &QAbstractItemModel::dataChanged, this, [this] {
        if (FUpdating == 0)
            UpdateTeilnehmerListe();
    });
}

// The order matters. The header is read while it still has its columns, then the proxy lets go of
// the data source, and last the data source lets go of the entry. The data source is a member and
// dies before the child widgets, which the QWidget base destructor deletes, so the grid's proxy
// must be detached first.
TKalendereintragDialog::~TKalendereintragDialog()
{
    StoreGridLayout(FTeilnehmerGrid->horizontalHeader(), QString::fromUtf8(fKalendereintragDialog_::SRegistryKey),
                    QString(), QStringLiteral("Member2"));
    if (auto* proxy = dynamic_cast<QAbstractProxyModel*>(FTeilnehmerGrid->model()))
        proxy->setSourceModel(nullptr);
    FTeilnehmerDataSource->SetTermin(nullptr);
}

void TKalendereintragDialog::LoadProperties()
{
    // Restoring the settings sets boxes, spin boxes and combos whose handlers would react to it.
    // The calls are paired by hand, so no return may be added between them.
    BeginUpdating();
    TAbstractForm::LoadProperties();
    EndUpdating();
}

// Escape reaches this method when no child control has used it up. The Cancel result makes
// ExecuteKalendereintragDialog roll back everything done to the entry, including what SaveTermin
// has already written.
void TKalendereintragDialog::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        SetModalResult(mrCancel);
        return;
    }
    TAbstractForm::keyPressEvent(AEvent);
}

// ---------------------------------------------------------------------------
// Show, load, save

void TKalendereintragDialog::FormShow()
{
    using namespace fKalendereintragDialog_;
    // Runs once, after ExecuteKalendereintragDialog has set the entry, the span and the plan
    // object, and before the window is shown. The combos are filled first because LoadTermin
    // selects their items by index. The filter handlers are connected at the end, so a second call
    // would connect them twice.
    TZETPlan* plan = GetPlan();
    BeginUpdating();
    FillImageComboBox(FKategorie, plan->Verzeichnisse()->Kalendereintragkategorien(), nullptr, false);
    FillImageComboBox(FZeitkonto, plan->Verzeichnisse()->LehrerSollSchluessel(), nullptr, false);
    FillImageComboBox(FKlasse, plan->Klassen(), nullptr, false);
    FillKalenderComboBox(FKalender);

    // No entry handed in means that a new one is made from the given span. It goes into the plan's
    // calendar at once, so the rest of the dialog treats it like an existing one, and a Cancel
    // relies on the rollback to take it out again.
    FNeu = FTermin == nullptr;
    if (FNeu) {
        FTermin = NewDataObject<TZETKalendereintrag>(plan->Kalender()->Eintraege());
        FTermin->SetAnzeige(QString::fromUtf8(SNeuesEreignis));
        FTermin->SetStart(FStart);
        FTermin->SetEnde(FEnde);
        if (FAllDay)
            FTermin->SetGanztaegig(true);
        if (FPlanobjekt)
            AddTeilnehmer(FTermin, FPlanobjekt);
        plan->Kalender()->Eintraege()->Add(FTermin);
    }
    EndUpdating();
    if (ZusatzkalenderOf(FTermin))
        VerbindeTeilnehmer(FTermin);
    SelectKalenderComboBoxItem(FKalender, FTermin->Kalender());
    // The data source gets the entry before LoadTermin, since updating the controls reads the
    // number of rows from it.
    FTeilnehmerDataSource->SetTermin(FTermin);
    LoadTermin(QString());

    // The filters refill the active selection list.
    const auto auswahl = [this] {
        if (FUpdating == 0)
            UpdateAuswahl();
    };
    for (QCheckBox* c : {FNurFachlehrer, FNurTeam, FNurStufe, FNurPrueflinge, FNurKlassenSchueler})
        connect(c, &QCheckBox::toggled, this, auswahl);
    for (QComboBox* c : {FFach, FTeam, FKlassenFilter})
        connect(c, qOverload<int>(&QComboBox::currentIndexChanged), this, auswahl);
    for (QSpinBox* c : {FStufeVon, FStufeBis})
        connect(c, qOverload<int>(&QSpinBox::valueChanged), this, auswahl);
}

// Copies the entry into the controls within one update, so the date handlers do not run on
// half-loaded values. GeheZuFreiemZeitpunkt calls it again after moving the entry and passes the
// text about the new time.
void TKalendereintragDialog::LoadTermin(const QString& AMessage)
{
    using namespace fKalendereintragDialog_;
    if (!FTermin)
        return;
    TZETPlan* plan = GetPlan();
    BeginUpdating();
    FKategorie->setCurrentIndex(
        IndexOfDataObject(FTermin->Kategorie(), plan->Verzeichnisse()->Kalendereintragkategorien()));
    FZeitkonto->setCurrentIndex(IndexOfDataObject(FTermin->Zeitkonto(), plan->Verzeichnisse()->LehrerSollSchluessel()));
    FKlasse->setCurrentIndex(IndexOfDataObject(FTermin->Klasse(), plan->Klassen()));
    FTitel->setText(FTermin->Anzeige());
    FPruefung->setText(FTermin->Pruefung());
    FAllDayBox->setChecked(FTermin->Ganztaegig());
    FUnterrichtsfrei->setChecked(FTermin->Unterrichtsfrei());
    FVisible->setCurrentIndex(int(FTermin->Visibility()));
    FStatus->setCurrentIndex(int(FTermin->Status()));
    const double start = FTermin->Start();
    const double ende = FTermin->Ende();
    // For an all-day entry stored as 45000 to 45002 the editors show day 45000 and day 45001.
    // EditorSpan adds the day again, so the two have to be changed together.
    SetDate(FDateStart, start);
    // The stored end of an all-day entry is exclusive: its last day shows.
    SetDate(FDateFinish, FTermin->Ganztaegig() && ende != 0 && ende != -700000 ? ende - 1 : ende);
    FTimeStart->setTime(TimeOf(start));
    FTimeFinish->setTime(TimeOf(ende));
    // Address and notes are stored as lists of lines. SaveTermin splits the text at the same
    // character.
    FAdresse->setPlainText(FTermin->Adresse().join(QLatin1Char('\n')));
    FNotizen->setPlainText(FTermin->Beschreibung().join(QLatin1Char('\n')));
    FStufe->setValue(FTermin->Stufe());
    UpdateDauer();
    UpdateTerminControls();
    // The list comes before the message, which takes the conflicts from the marks on its items.
    UpdateTeilnehmerListe();
    UpdateMessage(AMessage);
    EndUpdating();
    // The title of a new entry is a ready-made text; with all of it selected, typing replaces it.
    if (FNeu) {
        FTitel->selectAll();
        FTitel->setFocus();
    }
}

// Computes the span from the editors alone and leaves FStart and FEnde as they are. If a date is
// blank, it returns false with both results at 0. The end of an all-day span is exclusive: day
// 45000 as first and last day gives 45000 to 45001. Otherwise 09:00 to 10:30 adds 0.375 and
// 0.4375, and a blank time counts as midnight.
bool TKalendereintragDialog::EditorSpan(TZETDateTime& AStart, TZETDateTime& AEnde) const
{
    using namespace fKalendereintragDialog_;
    AStart = 0;
    AEnde = 0;
    if (DateValue(FDateStart).isNull() || DateValue(FDateFinish).isNull())
        return false;
    const bool allDay = FAllDayBox->isChecked();
    AStart = DayOf(FDateStart->date()) + (allDay ? 0 : FracOf(FTimeStart->time()));
    AEnde = DayOf(FDateFinish->date()) + (allDay ? 1 : FracOf(FTimeFinish->time()));
    return true;
}

// An all-day entry on a single day passes, because its end lies one day later. A timed entry with
// the same start and end does not, and neither does one on a single day with both times blank.
bool TKalendereintragDialog::SpanValid() const
{
    TZETDateTime s = 0;
    TZETDateTime e = 0;
    return EditorSpan(s, e) && e > s;
}

// Refreshes the two fields that the conflict checks and SaveTermin use. Blank editors are passed
// on as null variants, and without an entry both fields become 0.
void TKalendereintragDialog::ReadZeitspanne()
{
    using namespace fKalendereintragDialog_;
    if (!FTermin) {
        FStart = 0;
        FEnde = 0;
        return;
    }
    const bool allDay = FAllDayBox->isChecked();
    // The span is taken also when it lies outside the planning period (the
    // routine has said so then).
    GetZeitspanne(DateValue(FDateStart), DateValue(FDateFinish), TimeValue(FTimeStart), TimeValue(FTimeFinish), allDay,
                  allDay, FStart, FEnde);
}

// The order is needed. UpdateDauer refreshes the span and the participant marks, UpdateMessage
// reads those marks and collects the change conflicts, and UpdateTerminControls enables the
// commands from the outcome.
void TKalendereintragDialog::DateTimeChanged()
{
    UpdateDauer();
    UpdateMessage(QString());
    UpdateTerminControls();
}

void TKalendereintragDialog::UpdateDauer()
{
    using namespace fKalendereintragDialog_;
    if (FUpdating > 0)
        return;
    BeginUpdating();
    // An end date before the start date is pulled up to it. Just the date is corrected: an end
    // time before the start time on the same day stays as typed, and SpanValid then keeps the
    // entry from being saved.
    if (!DateValue(FDateStart).isNull() && !DateValue(FDateFinish).isNull()
        && FDateFinish->date() < FDateStart->date())
        FDateFinish->setDate(FDateStart->date());
    if (FAllDayBox->isChecked()) {
        if (!DateValue(FDateStart).isNull() && !DateValue(FDateFinish).isNull()) {
            const double von = DayOf(FDateStart->date());
            const double bis = DayOf(FDateFinish->date());
            FDauer->setItemText(0, GetTageDauerText(von, bis));
            FDauer->setCurrentIndex(0);
            FAktuelleDauer = MinutenZwischen(von, bis);
        }
    } else if (!TimeValue(FTimeStart).isNull() && !TimeValue(FTimeFinish).isNull()
               && !DateValue(FDateStart).isNull() && !DateValue(FDateFinish).isNull()) {
        const double s = DayOf(FDateStart->date()) + FracOf(FTimeStart->time());
        const double e = DayOf(FDateFinish->date()) + FracOf(FTimeFinish->time());
        // Item 0 shows the present duration as text, while FAktuelleDauer keeps it in minutes.
        // DauerCloseUp takes the minutes when the user picks item 0, so both have to be set
        // together.
        FDauer->setItemText(0, FormatZeitspanne(s, e));
        FDauer->setCurrentIndex(0);
        FAktuelleDauer = MinutenZwischen(s, e);
    }
    EndUpdating();
    // Runs even when a date is blank, so the fields do not keep an older span. The participant
    // list has to follow, since its conflict test uses the fields just read.
    ReadZeitspanne();
    UpdateTeilnehmerListe();
}

void TKalendereintragDialog::DauerCloseUp()
{
    using namespace fKalendereintragDialog_;
    // The end is computed from the start time, so without one there is nothing to add the duration
    // to.
    if (FUpdating > 0 || TimeValue(FTimeStart).isNull())
        return;
    const int index = FDauer->currentIndex();
    if (index < 0 || index > 13)
        return;
    const int minuten = index == 0 ? FAktuelleDauer : DauerMinuten[index - 1];
    // Counted in minutes from the midnight of the start day. A start at 23:30 with item 6 gives
    // 1410 + 60 = 1470, which is one day and 30 minutes, so the entry ends at 00:30 on the next
    // day.
    const int endeMinuten = FTimeStart->time().hour() * 60 + FTimeStart->time().minute() + minuten;
    // An end past midnight lies on a later day than the start, never before
    // it: the end date follows.
    const int tage = endeMinuten / 1440;
    if (tage > 0 && !DateValue(FDateStart).isNull())
        FDateFinish->setDate(FDateStart->date().addDays(tage));
    // A change of the end made here passes through the same handler as typing, so the span is read
    // again and item 0 gets the new duration.
    FTimeFinish->setTime(QTime((endeMinuten % 1440) / 60, endeMinuten % 60));
    UpdateMessage(QString());
}

// Builds the panel's text anew on each call: AMessage first, then the notices, then one line for
// each change conflict. An empty text hides the panel. It also refills FKonfliktListe, so it has
// to run before code that relies on that list.
void TKalendereintragDialog::UpdateMessage(const QString& AMessage)
{
    using namespace fKalendereintragDialog_;
    const QString sep = QStringLiteral(". ");
    QString text = AMessage;
    if (FAllDayBox->isChecked())
        text = AppendWithSeparator(text, QString::fromUtf8("Ganztägig"), sep);
    if (FUnterrichtsfrei->isChecked())
        text = AppendWithSeparator(text, QStringLiteral("Unterrichtsfrei"), sep);
    // Checked when both end editors are filled. A blank end time, and so one of 00:00 too, gives
    // no notice about the past.
    if (!DateValue(FDateFinish).isNull() && !TimeValue(FTimeFinish).isNull()
        && DayOf(FDateFinish->date()) + FracOf(FTimeFinish->time()) < platform::Clock::Now())
        text = AppendWithSeparator(text, QString::fromUtf8(SVergangenheit), sep);
    // The conflicts are not computed here but read from the marks that UpdateTeilnehmerListe left
    // on the items. The message is therefore only as current as that list.
    bool konflikt = false;
    for (int i = 0; i < FTeilnehmerListView->topLevelItemCount(); ++i)
        konflikt = konflikt || FTeilnehmerListView->topLevelItem(i)->data(0, StateRole).toInt() == StateKonflikt;
    if (konflikt)
        text = AppendWithSeparator(text, QString::fromUtf8(SZeitkonflikte), sep);
    // Cleared before the test, so that unticking the box leaves no earlier conflicts behind for
    // the delete command.
    FKonfliktListe.clear();
    TZETDateTime s = 0;
    TZETDateTime e = 0;
    if (FUnterrichtsfrei->isChecked() && FTermin && EditorSpan(s, e)) {
        GetAenderungenImZeitraum(GetPlan(), FKonfliktListe, s, e);
        if (!FKonfliktListe.isEmpty()) {
            FKonflikteLoeschen->setVisible(true);
            text += QLatin1Char('\n') + QString::fromUtf8(SKonflikteAnzahl).replace(QStringLiteral("%d"),
                                                                                     QString::number(FKonfliktListe.size()));
            for (const auto& k : FKonfliktListe)
                text += QLatin1Char('\n') + k.first;
        }
    }
    FMessage->setText(text);
    FMessagePanel->setVisible(!text.isEmpty());
}

// Derives the window title, the status texts and the state of the commands from the editors, the
// selections and the entry. It changes no plan data, so it can follow any change. Without an
// entry, as before FormShow or after a deletion, it returns at once.
void TKalendereintragDialog::UpdateTerminControls()
{
    using namespace fKalendereintragDialog_;
    if (!FTermin)
        return;
    setWindowTitle(AppendWithSeparator(FTitel->text(), QString::fromUtf8(SEreignis), QStringLiteral(" - ")));
    // A span whose end is not after its start is not saved.
    FSpeichern->setEnabled(!FTitel->text().isEmpty() && SpanValid());
    FTimeStart->setEnabled(!FAllDayBox->isChecked());
    FTimeFinish->setEnabled(!FAllDayBox->isChecked());
    const int rows = FTeilnehmerDataSource->rowCount();
    // An empty HasRight function counts as a refusal. The tool tip then names the missing right,
    // because the button alone does not show why it is disabled.
    const bool fehlzeitRecht = HasRight && HasRight(QString::fromLatin1(SAbsenceRight), 4);
    FFehlzeiten->setEnabled(rows > 0 && fehlzeitRecht);
    FFehlzeiten->setToolTip(fehlzeitRecht ? QString() : QString::fromUtf8(SKeinFehlzeitRecht));
    FZeileLoeschen->setEnabled(FTeilnehmerGrid->selectionModel()->hasSelection());
    const QListWidget* list = ActiveAuswahlListe();
    FHinzufuegen->setEnabled(list && list->currentItem() != nullptr);
    FEmail->setEnabled(true);
    // A new entry is discarded by cancelling, so there is nothing to delete yet.
    FLoeschen->setEnabled(!FNeu);
    FKonflikteLoeschen->setEnabled(!FKonfliktListe.isEmpty());
    // With three rows, row 0 can only go down and row 2 only up. With no current row the value is
    // -1 and both buttons are disabled.
    const int focused = FTeilnehmerGrid->currentIndex().isValid() ? FTeilnehmerGrid->currentIndex().row() : -1;
    FUp->setEnabled(focused > 0);
    FDown->setEnabled(focused >= 0 && focused < rows - 1);
    // Asks for the panel's own hidden state. isVisible would also be false while the other page is
    // in front, and the button would get the wrong text.
    if (!FAuswahlPageControl->isHidden())
        FAuswahlAnzeigen->setText(QString::fromUtf8("Auswahl schließen"));
    else
        FAuswahlAnzeigen->setText(QString::fromUtf8("Auswahl öffnen"));
    FStatusPanels[0]->setText(GetKalenderName(FTermin->Kalender()));
    FStatusPanels[1]->setText(QStringLiteral("%1 Teilnehmer").arg(rows));
}

// Rebuilds the list on the first page and tests each participant against FStart and FEnde, so both
// have to be current. A participant without a data object cannot be tested and stays unmarked. The
// result is stored under StateRole, where UpdateMessage looks for it.
void TKalendereintragDialog::UpdateTeilnehmerListe()
{
    FTeilnehmerListView->clear();
    if (!FTermin)
        return;
    const TZETTeilnehmerListe* members = FTermin->Teilnehmer();
    for (int32_t i = 0; i < members->Count(); ++i) {
        const TZETTeilnehmer* p = members->GetItem(i);
        auto* item = new QTreeWidgetItem(FTeilnehmerListView);
        item->setText(0, GetTeilnehmerAnzeigetext(p));
        item->setIcon(0, SmallImageIcon(GetTeilnehmerImageIndex(p->Art())));
        int state = StateKeiner;
        if (const TZETDataObject* o = p->DataObject();
            o && HatZeitkonflikt(o, true, true, FTermin, true, FStart, FEnde))
            state = StateKonflikt;
        item->setData(0, StateRole, state);
        if (state == StateKonflikt)
            item->setForeground(0, QColor(0xc0, 0, 0));
    }
}

// Goes by the calendar that holds the entry now, not by the choice in the combo. In SaveTermin the
// two can differ until the move near its end.
bool TKalendereintragDialog::IstZusatzkalenderEintrag() const
{
    return fKalendereintragDialog_::ZusatzkalenderOf(FTermin) != nullptr;
}

// Writes the controls into the entry and moves it to the chosen calendar. Mail, absences and the
// search for a free time call it too, because they read the entry and not the editors. The entry
// can thus be changed long before OK, and undoing that on Cancel is left to the backup.
void TKalendereintragDialog::SaveTermin()
{
    using namespace fKalendereintragDialog_;
    if (!FTermin)
        return;
    TZETPlan* plan = GetPlan();
    // An entry of an additional calendar is no change of the plan.
    const TTrackingLock lock(IstZusatzkalenderEintrag());
    FTermin->SetKategorie(DataCast<TZETKalendereintragKategorie>(
        GetImageComboBoxItem(FKategorie, plan->Verzeichnisse()->Kalendereintragkategorien())));
    FTermin->SetZeitkonto(DataCast<TZETLehrerSollAenderungsSchluessel>(
        GetImageComboBoxItem(FZeitkonto, plan->Verzeichnisse()->LehrerSollSchluessel())));
    FTermin->SetKlasse(DataCast<TZETKlasse>(GetImageComboBoxItem(FKlasse, plan->Klassen())));
    FTermin->SetAnzeige(FTitel->text());
    FTermin->SetPruefung(FPruefung->text());
    FTermin->SetGanztaegig(FAllDayBox->isChecked());
    FTermin->SetUnterrichtsfrei(FUnterrichtsfrei->isChecked());
    // Without a selection the index is -1. The entry then keeps its value instead of getting one
    // that is not in the enumeration; the status below is handled in the same way.
    if (FVisible->currentIndex() >= 0)
        FTermin->SetVisibility(TZETVisibility(FVisible->currentIndex()));
    if (FStatus->currentIndex() >= 0)
        FTermin->SetStatus(TZETKalenderEintragStatus(FStatus->currentIndex()));
    ReadZeitspanne();
    FTermin->SetStart(FStart);
    FTermin->SetEnde(FEnde);
    const QString adresse = FAdresse->toPlainText();
    // Splitting an empty string would give a list with one empty line, so an empty text is turned
    // into an empty list explicitly.
    FTermin->SetAdresse(adresse.isEmpty() ? QStringList() : adresse.split(QLatin1Char('\n')));
    const QString notizen = FNotizen->toPlainText();
    FTermin->SetBeschreibung(notizen.isEmpty() ? QStringList() : notizen.split(QLatin1Char('\n')));
    FTermin->SetStufe(FStufe->value());

    TZETDetailkalender* ziel = KalenderComboBoxItem(FKalender, FKalender->currentIndex());
    const bool moved = SetKalendereintragKalender(FTermin, ziel);
    // Remembered for a Cancel: if the entry came from an additional calendar,
    // ExecuteKalendereintragDialog then writes that calendar's restored content back to its file.
    if (moved && ziel)
        FZusatzkalenderGespeichert = true;
    // An entry that was not moved and belongs to no calendar goes into the plan's, so that it is
    // kept somewhere.
    if (!moved && !FTermin->Kalender())
        plan->Kalender()->Eintraege()->Add(FTermin);
    // Asked again after the move, because the entry may now lie in another calendar. The start may
    // have changed as well, so the list that holds the entry is sorted. The main window is told to
    // refresh just for the plan's own calendar.
    if (TZETZusatzkalender* z = ZusatzkalenderOf(FTermin)) {
        z->Eintraege()->Sort();
    } else {
        plan->Kalender()->Eintraege()->Sort();
        ShellPostUpdateContent(this);
    }
}

void TKalendereintragDialog::SpeichernUndSchliessen()
{
    // The same conditions that enable the command, so that a direct call cannot store an entry
    // without a title or with an invalid span either.
    if (!FTermin || FTitel->text().isEmpty() || !SpanValid())
        return;
    {
        // SaveTermin takes the same lock itself, so the two locks are nested here.
        const fKalendereintragDialog_::TTrackingLock lock(IstZusatzkalenderEintrag());
        SaveTermin();
    }
    SetModalResult(mrOk);
}

void TKalendereintragDialog::TerminLoeschen()
{
    using namespace fKalendereintragDialog_;
    // The question comes last, so it is asked only when there is an existing entry to delete.
    if (!FTermin || FNeu || FLoeschenMsgBox->Execute() != TMarletMsgBoxResult::mbrYes)
        return;
    TZETKalendereintrag* k = FTermin;
    // The grid's data source and FTermin let go of the entry before it is removed, so nothing in
    // the dialog refers to it afterwards. The calendar has to be found through k while the entry
    // is still in it.
    FTeilnehmerDataSource->SetTermin(nullptr);
    FTermin = nullptr;
    if (TZETZusatzkalender* z = ZusatzkalenderOf(k)) {
        // The entry goes from the calendar that holds it, and that file is
        // saved.
        {
            const TTrackingLock lock(true);
            z->Eintraege()->Remove(k);
        }
        if (ZusatzkalenderModule()->SaveZusatzkalender(z))
            FZusatzkalenderGespeichert = true;
    } else {
        // Absences entered for the entry go with it.
        EntferneKalendereintragFehlzeiten(k);
        GetPlan()->Kalender()->Eintraege()->Remove(k);
        ShellPostUpdateContent(this);
    }
    // The OK result makes ExecuteKalendereintragDialog keep the deletion. Any other result would
    // roll it back.
    SetModalResult(mrOk);
}

void TKalendereintragDialog::AenderungskonflikteLoeschen()
{
    if (FKonfliktListe.isEmpty() || FAenderungenMsgBox->Execute() != TMarletMsgBoxResult::mbrYes)
        return;
    LoescheAenderungenAusListe(FKonfliktListe);
    // Collects the conflicts anew, so the list no longer holds the changes just deleted and the
    // command is enabled only if some are left.
    UpdateMessage(QString());
    UpdateTerminControls();
}

void TKalendereintragDialog::EmailSchreiben()
{
    if (!FTermin)
        return;
    // The mail names the title and times as they stand in the editors.
    SaveTermin();
    MailKalendereintrag(FTermin);
}

// ---------------------------------------------------------------------------
// Planning page

void TKalendereintragDialog::SelectPage(int AIndex)
{
    // The two page actions are checkable but not in an exclusive group, so a click on the action
    // of the current page would uncheck it. Setting both marks here puts that right, and
    // setChecked does not trigger the actions again.
    FPages->setCurrentIndex(AIndex);
    FTerminPage->setChecked(AIndex == 0);
    FPlanungPage->setChecked(AIndex == 1);
}

void TKalendereintragDialog::ShowTermin()
{
    SelectPage(0);
    // Participants may have changed on the planning page, so the list is rebuilt before the
    // message reads its marks.
    UpdateTeilnehmerListe();
    UpdateMessage(QString());
    UpdateTerminControls();
}

void TKalendereintragDialog::ShowPlanung()
{
    SelectPage(1);
    if (FUpdating > 0)
        return;
    // Five lists are filled in advance. The course list is filled only when its tab is current; a
    // later switch to that tab fills it through UpdateAuswahl.
    for (TAuswahlSeite s : {asKlassen, asRaeume, asRessourcen, asLehrer, asSchueler})
        FillAuswahlListe(s);
    if (FAuswahlPageControl->currentIndex() == asKurse)
        FillAuswahlListe(asKurse);
    UpdateTeilnehmerListe();
    UpdateTerminControls();
}

QListWidget* TKalendereintragDialog::ActiveAuswahlListe() const
{
    const int i = FAuswahlPageControl->currentIndex();
    return i >= 0 && i < 6 ? FAuswahlListen[i] : nullptr;
}

// Absence is tested before conflict and wins: someone who is both absent and busy is shown as
// absent. Objects that are not plan objects stay unmarked.
int32_t TKalendereintragDialog::AuswahlState(const TZETDataObject* AObjekt) const
{
    if (!DataCast<TZETPlanobjekt>(AObjekt))
        return StateKeiner;
    if (IstAbwesend(AObjekt, nullptr, FStart, FEnde))
        return StateAbwesend;
    if (HatZeitkonflikt(AObjekt, true, true, nullptr, true, FStart, FEnde))
        return StateKonflikt;
    return StateKeiner;
}

// Decides whether an object is offered on a page. Objects that already take part are left out,
// except on the course page. A ticked subject or team filter with nothing chosen in its combo lets
// everyone through. The casts below are used without a null test because FillAuswahlListe passes
// only objects from the page's own list, and it has checked FTermin.
bool TKalendereintragDialog::Auswaehlbar(TAuswahlSeite ASeite, TZETDataObject* AObjekt) const
{
    if (ASeite != asKurse && FindTeilnehmerIndex(FTermin, AObjekt) >= 0)
        return false;
    if (ASeite == asLehrer) {
        auto* l = DataCast<TZETLehrer>(AObjekt);
        if (FNurFachlehrer->isChecked())
            if (auto* fach = DataCast<TZETFach>(GetImageComboBoxValue(FFach)); fach && !LehrerHatFach(l, fach))
                return false;
        if (FNurTeam->isChecked())
            if (auto* team = DataCast<TZETTeam>(GetImageComboBoxValue(FTeam)); team && !GehoertZuTeam(l, team))
                return false;
        if (FNurStufe->isChecked() && !HatLehrerStufe(l, FStufeVon->value(), FStufeBis->value()))
            return false;
    } else if (ASeite == asSchueler) {
        auto* s = DataCast<TZETSchueler>(AObjekt);
        if (FNurPrueflinge->isChecked()) {
            bool pruefer = false;
            const TZETTeilnehmerListe* members = FTermin->Teilnehmer();
            // The role is recognised by its short name, so the name in the plan has to match this
            // text exactly. The loop ends at the first match, and without one no pupil is offered.
            for (int32_t i = 0; i < members->Count() && !pruefer; ++i)
                if (const TZETRolle* r = members->GetItem(i)->Rolle())
                    pruefer = r->Kuerzel() == QString::fromUtf8("Prüfer");
            if (!pruefer)
                return false;
        }
        // The pupil's class must itself be a participant. A pupil without a class is left out.
        if (FNurKlassenSchueler->isChecked() && (!s->Klasse() || FindTeilnehmerIndex(FTermin, s->Klasse()) < 0))
            return false;
    }
    return true;
}

// Rebuilds one selection list, from the plan's objects through the filters to the items with their
// marks. The list is cleared even without an entry or a plan, so no items from before remain.
void TKalendereintragDialog::FillAuswahlListe(TAuswahlSeite ASeite)
{
    QListWidget* list = FAuswahlListen[ASeite];
    list->clear();
    const TZETPlan* plan = GetPlan();
    if (!FTermin || !plan)
        return;
    QList<TZETDataObject*> objekte;
    auto take = [&objekte](const TMarletDataList* AList) {
        for (int32_t i = 0; AList && i < AList->Count(); ++i)
            if (auto* o = DataCast<TZETDataObject>(AList->Item(i)))
                objekte.append(o);
    };
    switch (ASeite) {
    case asLehrer: take(plan->Lehrer()); break;
    case asKlassen: take(plan->Klassen()); break;
    case asSchueler: take(plan->Schueler()); break;
    case asRaeume: take(plan->Raeume()); break;
    case asRessourcen: take(plan->Ressourcen()); break;
    case asKurse:
        // Offers the lessons that the class chosen in the filter attends. Without a class the page
        // stays empty.
        if (auto* k = DataCast<TZETKlasse>(GetImageComboBoxValue(FKlassenFilter)))
            for (int32_t i = 0; i < plan->Veranstaltungen()->Count(); ++i)
                if (TZETVeranstaltung* v = plan->Veranstaltungen()->GetItem(i); v->Klassen()->Contains(k))
                    objekte.append(v);
        break;
    }
    for (TZETDataObject* o : objekte) {
        if (!Auswaehlbar(ASeite, o))
            continue;
        auto* v = DataCast<TZETVeranstaltung>(o);
        auto* item = new QListWidgetItem(v ? GetVeranstaltungsKursText(v) : GetObjektAnzeigetext(o, false), list);
        item->setIcon(SmallImageIcon(GetObjectImageIndex(o)));
        // The item keeps the bare address of the plan object as a number, and
        // AddSelectedTeilnehmer turns it back into a pointer. It does not own the object, so a
        // list must not outlive the objects it was filled from.
        item->setData(ObjectRole, QVariant::fromValue(reinterpret_cast<quintptr>(o)));
        const int32_t state = AuswahlState(o);
        item->setData(StateRole, state);
        if (state == StateAbwesend) {
            item->setForeground(QColor(0x80, 0x80, 0x80));
            item->setToolTip(QStringLiteral("abwesend"));
        } else if (state == StateKonflikt) {
            item->setForeground(QColor(0xc0, 0, 0));
            item->setToolTip(QStringLiteral("Zeitkonflikt"));
        }
    }
}

// Filling the list again takes out objects that have just become participants and brings back
// those that were removed. The participant list and the commands follow.
void TKalendereintragDialog::UpdateAuswahl()
{
    const int i = FAuswahlPageControl->currentIndex();
    if (i >= 0 && i < 6)
        FillAuswahlListe(TAuswahlSeite(i));
    UpdateTeilnehmerListe();
    UpdateTerminControls();
}

void TKalendereintragDialog::AddSelectedTeilnehmer()
{
    QListWidget* list = ActiveAuswahlListe();
    if (!FTermin || !list)
        return;
    for (QListWidgetItem* item : list->selectedItems())
        AddTeilnehmer(FTermin, reinterpret_cast<TZETDataObject*>(item->data(ObjectRole).value<quintptr>()));
    // The participants were added to the entry directly, so the data source has to be told; once
    // after the loop is enough. UpdateAuswahl clears the list and with it the selected items, so
    // it must not run inside the loop.
    FTeilnehmerDataSource->DataChanged();
    UpdateAuswahl();
}

void TKalendereintragDialog::NeueZeile()
{
    if (!FTermin)
        return;
    FTeilnehmerDataSource->AppendRecord();
    UpdateTeilnehmerListe();
    UpdateTerminControls();
}

void TKalendereintragDialog::ZeileLoeschen()
{
    if (!FTermin)
        return;
    // The records are collected before any is deleted, because each deletion moves the later rows
    // up. Deleting rows 1 and 2 by number would remove row 1 and then the former row 3.
    QList<TZETTeilnehmer*> rows;
    for (const QModelIndex& i : FTeilnehmerGrid->selectionModel()->selectedRows())
        rows.append(FTeilnehmerDataSource->GetRecordHandleByIndex(i.row()));
    // Keeps the data source's change signal from rebuilding the participant list for each row;
    // UpdateAuswahl does it once at the end.
    BeginUpdating();
    for (TZETTeilnehmer* p : rows)
        if (p)
            FTeilnehmerDataSource->DeleteRecord(p);
    EndUpdating();
    FTeilnehmerGrid->clearSelection();
    UpdateAuswahl();
}

void TKalendereintragDialog::MoveTeilnehmer(int ADelta)
{
    const QModelIndex current = FTeilnehmerGrid->currentIndex();
    if (!FTermin || !current.isValid())
        return;
    const int from = current.row();
    const int to = from + ADelta;
    if (to < 0 || to >= FTermin->Teilnehmer()->Count())
        return;
    FTermin->Teilnehmer()->Move(from, to);
    FTeilnehmerDataSource->DataChanged();
    // Set after the data source has announced the change, so that the moved row is the current one
    // and a further click moves it on.
    FTeilnehmerGrid->setCurrentIndex(FTeilnehmerGrid->model()->index(to, 2));
    UpdateTeilnehmerListe();
    UpdateTerminControls();
}

// ---------------------------------------------------------------------------
// Absences

void TKalendereintragDialog::AbsenceFor(TZETDataObject* AObjekt)
{
    using namespace fKalendereintragDialog_;
    // Reads the span from the entry and not from the editors, so SaveTermin has to run first, as
    // it does in FehlzeitenEintragen. An absence already found for the object over the span is
    // renewed; otherwise a new one is made, listed in the plan and at the object, and its
    // substitutions are generated.
    TZETPlan* plan = GetPlan();
    const double start = FTermin->Start();
    const double ende = FTermin->Ende();
    double von = start;
    double bis = ende;
    if (FTermin->Ganztaegig()) {
        // Covers whole days. The stored end is exclusive and stays as it is: 45000 to 45001
        // remains one day. The tolerance keeps a rounding error from adding a day, and an empty
        // span is raised to one day.
        von = std::floor(start + 1e-9);
        bis = std::ceil(ende - 1e-9);
        if (bis <= von)
            bis = von + 1;
    } else {
        const TZETZeitrahmen* zr = ZeitrahmenOf(AObjekt);
        // The end is exclusive, so its row is looked up one minute earlier. An entry that ends
        // exactly when a lesson begins does not reach into that lesson.
        const double letzte = ende - 1.0 / 1440.0;
        const int32_t i = GetZeitrahmenzeileIndex(zr, start);
        const int32_t j = GetZeitrahmenzeileIndex(zr, letzte);
        // The span is widened to the full rows of the time frame. With rows 08:00 to 08:45 and
        // 08:50 to 09:35, an entry from 08:10 to 09:00 gives an absence from 08:00 to 09:35. A
        // time for which no row is found stays unchanged.
        if (i >= 0)
            von = std::floor(start + 1e-9) + GetTageszeit(zr->Zeilen()->GetItem(i)->Start());
        if (j >= 0)
            bis = std::floor(letzte + 1e-9) + GetTageszeit(zr->Zeilen()->GetItem(j)->Ende());
        // If the rows give an empty or reversed span, the entry's own times are used.
        if (bis <= von) {
            von = start;
            bis = ende;
        }
    }
    const bool teilen = GetOptions() ? GetOptions()->SplitLessonBlock() : true;
    const QString bemerkung = FTermin->Anzeige();
    // The changes that came from the earlier span are removed before new ones are generated.
    // Otherwise both sets would stand side by side.
    auto erneuere = [&](TZETFehlzeit* f) {
        int32_t konflikte = 0;
        EntferneFehlzeitAenderungen(f, konflikte);
        f->SetStart(von);
        f->SetEnde(bis);
        ErzeugeFehlzeitVertretungen(f, false, teilen, nullptr, nullptr);
    };
    // An absence is listed twice, in the plan and at its object. The test keeps it from entering
    // the object's list a second time, and both lists are sorted afterwards.
    auto einreihen = [plan](TZETFehlzeit* f, TZETPlanobjekt* o) {
        plan->Fehlzeiten()->Add(f);
        if (!o->Fehlzeiten()->Contains(f))
            o->Fehlzeiten()->Add(f);
        plan->Fehlzeiten()->Sort();
        o->Fehlzeiten()->Sort();
    };
    // The course is null when the class itself takes part, and is the lesson when the class was
    // reached through one.
    auto klasse = [&](TZETKlasse* k, TZETVeranstaltung* kurs) {
        if (TZETFehlzeit* f = FindFehlzeit(k, kurs, false, von, bis, nullptr)) {
            erneuere(f);
            return;
        }
        auto* kf = NewDataObject<TZETKlassenfehlzeit>(plan->Fehlzeiten());
        // The class-absent dialog weighs the lessons the class misses, so
        // the absence stands for the class over its span while it runs.
        kf->SetKlasse(k);
        kf->SetKurs(kurs);
        kf->SetStart(von);
        kf->SetEnde(bis);
        plan->Fehlzeiten()->Add(kf);
        k->Fehlzeiten()->Add(kf);
        // If the dialog is declined, both additions above are undone and no substitutions are
        // generated.
        if (!ExecuteKlasseFehltDialog(k, kf, von, bis)) {
            k->Fehlzeiten()->Remove(kf);
            plan->Fehlzeiten()->Remove(kf);
            return;
        }
        kf->SetTermin(FTermin);
        kf->SetBemerkung(bemerkung);
        plan->Fehlzeiten()->Sort();
        k->Fehlzeiten()->Sort();
        ErzeugeFehlzeitVertretungen(kf, false, teilen, nullptr, nullptr);
    };
    // A teacher's or a room's absence: the existing one over the span gets
    // the new span, else a new one is made.
    auto einzeln = [&](TZETPlanobjekt* o, auto* neu) {
        // The automatic parameter type lets teacher and room absences share these steps. The
        // caller has already set the teacher or the room.
        neu->SetStart(von);
        neu->SetEnde(bis);
        neu->SetTermin(FTermin);
        neu->SetBemerkung(bemerkung);
        einreihen(neu, o);
        ErzeugeFehlzeitVertretungen(neu, false, teilen, nullptr, nullptr);
    };
    auto* l = DataCast<TZETLehrer>(AObjekt);
    auto* r = DataCast<TZETRaum>(AObjekt);
    if (l || r) {
        if (TZETFehlzeit* f = FindFehlzeit(AObjekt, nullptr, false, von, bis, nullptr)) {
            erneuere(f);
        } else if (l) {
            auto* lf = NewDataObject<TZETLehrerfehlzeit>(plan->Fehlzeiten());
            lf->SetLehrer(l);
            lf->SetVerrechnung(true);
            einzeln(l, lf);
        } else {
            auto* rf = NewDataObject<TZETRaumfehlzeit>(plan->Fehlzeiten());
            rf->SetRaum(r);
            einzeln(r, rf);
        }
    } else if (auto* k = DataCast<TZETKlasse>(AObjekt)) {
        klasse(k, nullptr);
    } else if (auto* v = DataCast<TZETVeranstaltung>(AObjekt)) {
        // A lesson gets no absence of its own. Each of its classes gets one that is tied to the
        // lesson.
        for (int32_t i = 0; i < v->Klassen()->Count(); ++i)
            klasse(v->Klassen()->GetItem(i), v);
    }
}

void TKalendereintragDialog::FehlzeitenEintragen()
{
    using namespace fKalendereintragDialog_;
    // The command is disabled without the right, but the test is repeated here because the method
    // can also be called directly.
    if (!FTermin || !HasRight || !HasRight(QString::fromLatin1(SAbsenceRight), 4))
        return;
    SaveTermin();
    Liste.clear();
    QStringList texte;
    const TZETTeilnehmerListe* members = FTermin->Teilnehmer();
    for (int32_t i = 0; i < members->Count(); ++i) {
        TZETDataObject* o = members->GetItem(i)->DataObject();
        // An object that takes part more than once is collected once, so it gets one absence and
        // one line in the question.
        if (!o || Liste.contains(o))
            continue;
        // Teachers and lessons are taken in any case. Rooms and classes are taken only if they
        // have a conflict in the saved span, and other kinds not at all.
        bool nehmen = false;
        if (DataCast<TZETLehrer>(o) || DataCast<TZETVeranstaltung>(o))
            nehmen = true;
        else if (DataCast<TZETRaum>(o) || DataCast<TZETKlasse>(o))
            nehmen = HatZeitkonflikt(o, true, false, FTermin, false, FTermin->Start(), FTermin->Ende());
        if (nehmen) {
            Liste.append(o);
            texte.append(GetObjektAnzeigetext(o, false));
        }
    }
    if (Liste.isEmpty()) {
        FKeineFehlzeitenMsgBox->Execute();
    } else if (FFehlzeitenMsgBox->Execute({texte.join(QStringLiteral("\r\n"))}) == TMarletMsgBoxResult::mbrYes) {
        for (TZETDataObject* o : Liste)
            AbsenceFor(o);
        GetPlan()->Aenderungen()->Sort();
        // From here on the entry counts as existing. That enables the delete command, which
        // removes the entry's absences along with it, and the entry is no longer reported as new
        // when the dialog closes.
        FNeu = false;
    }
    // The new absences can change the marks in the selection list, so the open one is filled
    // again.
    const int i = FAuswahlPageControl->currentIndex();
    if (FPages->currentIndex() == 1 && i >= 0 && i < 6)
        FillAuswahlListe(TAuswahlSeite(i));
    UpdateMessage(QString());
    UpdateTerminControls();
}

// ---------------------------------------------------------------------------
// Free time

void TKalendereintragDialog::GeheZuFreiemZeitpunkt(int32_t AStepMinutes)
{
    using namespace fKalendereintragDialog_;
    if (!FTermin)
        return;
    // The search works on the stored entry, so the editors are written to it first.
    SaveTermin();
    const double alt = FTermin->Start();
    double neu = alt;
    // When no free time is found, or the search ends at the present start, the editors stay as
    // they are.
    if (!FindFreieZeit(FTermin, AStepMinutes, neu) || neu == alt)
        return;
    // The length is kept: 09:00 to 10:30 moved to 11:00 ends at 12:30.
    const double neuesEnde = neu + (FTermin->Ende() - FTermin->Start());
    // The four editors change as one step. With handlers running in between, a new start date next
    // to the old end date would make UpdateDauer pull the end date forward.
    BeginUpdating();
    SetDate(FDateStart, neu);
    SetDate(FDateFinish, FAllDayBox->isChecked() ? neuesEnde - 1 : neuesEnde);
    FTimeStart->setTime(TimeOf(neu));
    FTimeFinish->setTime(TimeOf(neuesEnde));
    EndUpdating();
    SaveTermin();
    const QLocale locale;
    const QDateTime zeit(DateOf(neu), TimeOf(neu));
    QString format;
    const QDate altDatum = DateOf(alt);
    int altJahr = 0;
    int neuJahr = 0;
    // The week is compared together with the year it belongs to by ISO rules. 29.12.2025 and
    // 02.01.2026 both lie in week 1 of 2026 and count as the same week, although the calendar
    // years differ.
    const int altWoche = altDatum.weekNumber(&altJahr);
    const int neuWoche = zeit.date().weekNumber(&neuJahr);
    // The nearer the new time, the shorter the text: the clock time on the same day, the weekday
    // as well in the same week, and otherwise the date too.
    if (zeit.date() == altDatum)
        format = QStringLiteral("HH:mm.");
    else if (altWoche == neuWoche && altJahr == neuJahr)
        format = QStringLiteral("dddd HH:mm.");
    else
        format = QStringLiteral("dd. MMMM dddd HH:mm.");
    LoadTermin(QString::fromUtf8(SNeuerZeitpunkt) + QLatin1Char(' ') + locale.toString(zeit, format));
}

// ---------------------------------------------------------------------------
// Running the dialog

void SetKalendereintragDialogRunner(std::function<int32_t(TKalendereintragDialog* ADialog)> ARunner)
{
    // Passing an empty function brings back the modal run.
    fKalendereintragDialog_::Runner() = std::move(ARunner);
}

// Edits ATermin, or a new entry when it is null. It returns true on OK, and ANeu is set only then
// and only for an entry that still counts as new. Any other result rolls the data back, and so
// does an exception, which is then passed on. Without a plan it returns false before anything is
// created.
bool ExecuteKalendereintragDialog(TZETKalendereintrag* ATermin, TZETDataObject* APlanobjekt, TZETKalendereintrag*& ANeu,
                                  TZETDateTime AStart, TZETDateTime AEnd, bool AAllDay)
{
    using namespace fKalendereintragDialog_;
    ANeu = nullptr;
    TZETPlan* plan = GetPlan();
    if (!plan)
        return false;
    // The plan backup: the main window's where there is one, else our own.
    TViewsShell& shell = ViewsShell();
    // Both hooks are required, because a backup made through the first can be released only
    // through the second. If one is missing, a snapshot made here is used instead.
    const bool shellBackup = bool(shell.CreatePlanBackup) && bool(shell.PostFreePlanBackup);
    std::unique_ptr<TMarletDataMemorySnapshot> backup;
    if (shellBackup) {
        shell.CreatePlanBackup();
    } else {
        backup = std::make_unique<TMarletDataMemorySnapshot>(plan);
        backup->Request();
    }
    // An additional calendar is a storage of its own: the plan's backup
    // does not cover what the dialog changes in it.
    TZETZusatzkalender* zusatz = ZusatzkalenderOf(ATermin);
    std::unique_ptr<TMarletDataMemorySnapshot> zusatzBackup;
    // Taken before the form exists, since FormShow may already change the data. It is made only
    // when the entry lies in an additional calendar at the start.
    if (zusatz) {
        zusatzBackup = std::make_unique<TMarletDataMemorySnapshot>(zusatz);
        zusatzBackup->Request();
    }

    TKalendereintragDialog* dialog = TMarletForm::CreateForm<TKalendereintragDialog>(ShellMainWindow());
    dialog->FTermin = ATermin;
    dialog->FPlanobjekt = APlanobjekt;
    dialog->FAllDay = AAllDay;
    if (AAllDay) {
        // An all-day span is widened to whole days with an exclusive end. From 45000.4 to 45001.3
        // the start becomes 45000 and the end 45002, so both days are covered. An end exactly at
        // midnight is not raised.
        dialog->FStart = std::floor(AStart + 1e-9);
        double ende = std::floor(AEnd + 1e-9);
        if (AEnd - ende > 1e-9)
            ende += 1;
        // At least one day: with start and end both at 45000 the end becomes 45001.
        dialog->FEnde = std::max(ende, dialog->FStart + 1);
    } else {
        dialog->FStart = AStart;
        dialog->FEnde = AEnd;
    }
    int32_t result = mrCancel;
    try {
        dialog->FormShow();
        result = Runner() ? Runner()(dialog) : dialog->ShowModal();
    } catch (...) {
        result = mrCancel;
        // The form is freed before the rollback, because its destructor still detaches the grid
        // from the entry as the dialog left it.
        TMarletForm::FreeForm(dialog);
        if (shellBackup)
            shell.PostFreePlanBackup(false, nullptr);
        else
            backup->Rollback();
        if (zusatzBackup)
            zusatzBackup->Rollback();
        throw;
    }
    const bool ok = result == mrOk;
    // The entry and the flag below are read before the form is freed. An entry that was opened for
    // editing leaves ANeu at null.
    if (ok && dialog->Neu())
        ANeu = dialog->FTermin;
    const bool gespeichert = dialog->ZusatzkalenderGespeichert();
    TMarletForm::FreeForm(dialog);
    if (ok) {
        // With a snapshot made here nothing remains to be done on OK: it is simply dropped when
        // the function ends, and the changes stay.
        if (shellBackup)
            shell.PostFreePlanBackup(true, nullptr);
    } else {
        if (shellBackup)
            shell.PostFreePlanBackup(false, nullptr);
        else
            backup->Rollback();
        if (zusatzBackup) {
            zusatzBackup->Rollback();
            // A file the dialog wrote meanwhile gets its old content back.
            if (gespeichert)
                ZusatzkalenderModule()->SaveZusatzkalender(zusatz);
        }
    }
    return ok;
}
