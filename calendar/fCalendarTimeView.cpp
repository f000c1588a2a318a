/*
 * Shows the calendar as a scheduler with a header bar and side panes, and carries out the commands
 * on its events. A load turns plan entries, supervisions and calendar entries into scheduler
 * events whose Data pointer leads back to the object behind them; the commands and painting code
 * cast that pointer to learn what kind of event they have. Edits change the plan objects and
 * mostly end in a complete reload. Since events hold bare pointers, they have to be cleared before
 * the objects they refer to are deleted or replaced by a rollback.
 */
#include "calendar/fCalendarTimeView.h"

#include "calendar/fCalendarView.h"
#include "calendar/fAufgabenDialog.h"
#include "calendar/fCalendarAufgabenView.h"
#include "calendar/fKalendereintragDialog.h"
#include "calendar/mZusatzkalenderModule.h"
#include "controls/MarletGraphicUtils.h"
#include "controls/PaintCanvas.h"
#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "controls/uColors_Text.h"
#include "foundation/MarletMsgBox.h"
#include "foundation/MarletStorage.h"
#include "foundation/MarletStrUtils.h"
#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uDateTime.h"
#include "plan/uPlaneintraege_Format.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "plan/uPlandaten_Zeitrahmen.h"
#include "plan/uPlaneintraege_Aufsichten.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "plan/uPlaneintraege_Erzeugen.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "plan/uPlaneintraege_Kalender.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uSchluessel.h"
#include "plan/uZusatzkalender.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/uOptions.h"
#include "views/uPlanFarben.h"

#include <QAction>
#include <QDate>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QItemSelectionModel>
#include <QTableView>
#include <QLabel>
#include <QSplitter>
#include <QToolBox>
#include <QToolButton>
#include <QLocale>
#include <QMenu>
#include <QPainter>
#include <QVBoxLayout>

#include <cmath>

namespace fCalendarTimeView_ {

// The form built last. A new form takes the place over, and the destructor resets it only if the
// dying form still holds it.
TCalendarTimeViewForm* GInstance = nullptr;

// More plan entries than this are not shown.
constexpr int32_t MaxEvents = 8000000;
// Fills the event-time strip that DrawEvent paints at the left edge of an event.
constexpr TColor BusyColor = 16737894;
constexpr TColor ResourceHeaderColor = 16766421;
const QString CRLF = QStringLiteral("\r\n");

// The order of the parts is the order of the lines in the finished text.
QString Join(const QStringList& AParts)
{
    QString result;
    for (const QString& part : AParts)
        result = AppendWithSeparator(result, part, CRLF);
    return result;
}

// The fraction of a day in a day count. A tenth of a second (1/864000 day) is added before
// rounding down, so a time that rounding left just short of midnight counts as midnight: 1.5 gives
// 0.5, but 2.9999999 gives about -0.0000001 rather than nearly 1. The result can therefore be
// slightly negative, and comparisons with it need a small tolerance.
double TimeOfDay(double T) { return T - std::floor(T + 1.0 / 864000.0); }

// Builds a font from the stored option values. AStyle is a bit set: 1 bold, 2 italic, 4 underline,
// 8 strike-out, so 5 means bold and underlined.
QFont OptionFont(const QString& AName, int32_t ASize, uint8_t AStyle)
{
    QFont f(AName);
    // Qt does not accept a point size of zero or less, so an unset size becomes 1.
    f.setPointSize(std::max(1, int(ASize)));
    f.setBold(AStyle & 1);
    f.setItalic(AStyle & 2);
    f.setUnderline(AStyle & 4);
    f.setStrikeOut(AStyle & 8);
    return f;
}

// QRect's right() and bottom() name the last pixel inside, while the TRect built here ends one
// past it. A rectangle at x 10 with width 5 has right() 14 and becomes 10 to 15; without the +1 it
// would lose a pixel column and row.
TRect ToTRect(const QRect& R) { return TRect{R.left(), R.top(), R.right() + 1, R.bottom() + 1}; }

// The platform's shadow colour: the luminance changed by APercent percent
// (negative: darker).
TColor ShadowColor(TColor AColor, int32_t APercent)
{
    // Converts percent to the scale of 240 passed to both colour functions: -50 darkens by 120, 50
    // lightens by 120. The division is in integers and drops fractions.
    return APercent < 0 ? DarkenColor(AColor, -APercent * 240 / 100) : LightenColor(AColor, APercent * 240 / 100);
}

// Text through the drawing library, which leaves its own state (clip,
// transform) on the painter: the painter's state is kept around it.
void DrawText(platform::TPaintCanvas* Canvas, const QString& Text, const QRect& Rect, TAlignment Alignment,
              TTextLayout Layout, TColor FontColor)
{
    Canvas->Painter()->save();
    DrawTextGP(Canvas, Text, Rect, Alignment, Layout, false, FontColor);
    Canvas->Painter()->restore();
}

// The event popup menu: text and shortcut.
struct TPopupItem
{
    // Doubles as the key under which PopupAction finds the menu action.
    const char* Text;
    // An empty string means no shortcut.
    const char* Shortcut;
};
// The order here is the order in the menu. The texts are looked up again literally wherever a
// command is connected, enabled or tested, so a text changed here has to be changed in those
// PopupAction calls as well.
const TPopupItem PopupItems[] = {
    {"Bearbeiten", ""},
    {"Neues Ereignis", "F2"},
    {"Neue Aufgabe", "F3"},
    {"Neues ganztägiges Ereignis", ""},
    {"Klasse anzeigen", "F4"},
    {"Lehrer anzeigen", "F5"},
    {"Raum anzeigen", "F6"},
    {"Termin entfernen", ""},
    {"Termin duplizieren", ""},
    {"Termin löschen", ""},
};

const char* const SFrage = "Frage";
const char* const SHinweis = "Hinweis";

} // namespace fCalendarTimeView_

// An index outside the stored colours gives clNone instead of failing. The callers here pass the
// result through ColorOrDefault, which puts a fixed colour in its place.
TColor TCalendarTimeViewOptions::SchedulerColor(int32_t I) const
{
    return I >= 0 && I < SchedulerColors.size() ? TColor(SchedulerColors[I]) : clNone;
}

// Takes a snapshot of the options. The values are copied, so a later change to the options reaches
// the view only when a new snapshot is taken.
TCalendarTimeViewOptions TCalendarTimeViewOptions::FromOptions()
{
    TCalendarTimeViewOptions o;
    if (const platform::TPlanOptions* plan = platform::PlanOptions())
        o.SchedulerColors = plan->SchedulerColors();
    else
        o.SchedulerColors = platform::DefaultSchedulerColors();
    const TTesmarOptions* options = GetOptions();
    // Without view options the scheduler colours are already filled, and the other fields keep the
    // values the struct starts with.
    if (!options)
        return o;
    o.ViewCalLessons = options->ViewCalLessons();
    o.ViewCalEvents = options->ViewCalEvents();
    o.ViewBlackAndWhiteCalendar = options->ViewBlackAndWhiteCalendar();
    o.SchedulerUseLessonGradient = options->SchedulerUseLessonGradient();
    o.SchedulerUseTextComplementColor = options->SchedulerUseTextComplementColor();
    o.WorkTimeStart = options->WorkTimeStart();
    o.WorkTimeFinish = options->WorkTimeFinish();
    o.SchedulerFontName = options->SchedulerFontName();
    o.SchedulerFontSize = options->SchedulerFontSize();
    o.SchedulerFontStyle = options->SchedulerFontStyle();
    o.CaptionFontName = options->CaptionFontName();
    o.CaptionFontSize = options->CaptionFontSize();
    o.CaptionFontStyle = options->CaptionFontStyle();
    return o;
}

// Builds the widgets, then hangs the form's methods onto the scheduler's callbacks and the menu
// actions. No events are loaded here; that happens in ShowPage, which also creates the task list.
TCalendarTimeViewForm::TCalendarTimeViewForm(QWidget* AParent)
    : QWidget(AParent), FPlaneintragListe(std::make_unique<TZETPlanEintragListe>())
{
    using namespace fCalendarTimeView_;
    setWindowTitle(QStringLiteral("Calendar"));
    GInstance = this;
    FOptions = TCalendarTimeViewOptions::FromOptions();
    // The leading :: selects the global function. The plain name would find the member of the same
    // name that is being assigned here.
    HasRight = [](const QString& APolicy, int32_t ALevel) { return ::HasRight(APolicy, ALevel); };
    // Called by EventModified after a moved or resized entry has been stored.
    OnPostRefreshContent = [this] { ShellPostRefreshContent(this); };

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The header: the shown object (a click chooses another), the group's
    // name and the buttons through objects and weeks.
    FHeaderBar = new QWidget(this);
    FHeaderBar->setObjectName(QStringLiteral("HeaderPanel"));
    auto* header = new QHBoxLayout(FHeaderBar);
    header->setContentsMargins(4, 2, 4, 2);
    // Creates a tool button driven by an action and returns the action. As the default action it
    // hands its text, tooltip and enabled state to the button, so callers set these on the action
    // and never touch the button.
    auto addButton = [this, header](const QString& AText, const QString& AName) {
        auto* button = new QToolButton(FHeaderBar);
        auto* action = new QAction(AText, this);
        action->setObjectName(AName);
        button->setDefaultAction(action);
        button->setAutoRaise(true);
        header->addWidget(button);
        return action;
    };
    FPrevDataCommand = addButton(QStringLiteral("<"), QStringLiteral("PrevDataCommand"));
    FPrevDataCommand->setToolTip(QStringLiteral("Vorheriger Plan"));
    FHeaderButton = new QToolButton(FHeaderBar);
    FHeaderButton->setObjectName(QStringLiteral("HeaderButton"));
    FHeaderButton->setAutoRaise(true);
    FHeaderButton->setText(QStringLiteral("Kalender"));
    // Starts from the button's own font, so the header keeps the style's typeface and is just
    // bolder and two points larger.
    QFont headerFont = FHeaderButton->font();
    headerFont.setBold(true);
    headerFont.setPointSize(headerFont.pointSize() + 2);
    FHeaderButton->setFont(headerFont);
    header->addWidget(FHeaderButton);
    FNextDataCommand = addButton(QStringLiteral(">"), QStringLiteral("NextDataCommand"));
    FNextDataCommand->setToolTip(QString::fromUtf8("Nächster Plan"));
    FGruppenLabel = new QLabel(FHeaderBar);
    FGruppenLabel->setObjectName(QStringLiteral("GruppenLabel"));
    header->addWidget(FGruppenLabel);
    header->addStretch(1);
    QAction* prevWeek = addButton(QString::fromUtf8("◀"), QStringLiteral("PrevWeekCommand"));
    prevWeek->setToolTip(QStringLiteral("Vorherige Woche"));
    QAction* thisWeek = addButton(QStringLiteral("Heute"), QStringLiteral("ThisWeekCommand"));
    QAction* nextWeek = addButton(QString::fromUtf8("▶"), QStringLiteral("NextWeekCommand"));
    nextWeek->setToolTip(QString::fromUtf8("Nächste Woche"));
    connect(FPrevDataCommand, &QAction::triggered, this, [this] { ObjectNavigation(81); });
    connect(FNextDataCommand, &QAction::triggered, this, [this] { ObjectNavigation(82); });
    connect(prevWeek, &QAction::triggered, this, [this] { ShiftPeriod(-1); });
    connect(thisWeek, &QAction::triggered, this, [this] { GotoToday(); });
    connect(nextWeek, &QAction::triggered, this, [this] { ShiftPeriod(1); });
    // Opens the object selection of the calendar screen; without such a screen a click does
    // nothing.
    connect(FHeaderButton, &QToolButton::clicked, this, [] {
        if (TCalendarViewForm* screen = TCalendarViewForm::Instance())
            screen->Auswahl(nullptr);
    });
    layout->addWidget(FHeaderBar);
    auto* splitter = new QSplitter(Qt::Horizontal, this);
    splitter->setObjectName(QStringLiteral("CalendarSplitter"));
    // The user cannot drag a pane down to nothing. Hiding the side panes goes through
    // FNavBarCollapsed and the visibility of FNavBar instead.
    splitter->setChildrenCollapsible(false);
    // Has to run before the scheduler is created: widgets take their splitter index in the order
    // they are added, and the stretch factors and sizes below count on the panes at 0 and the
    // scheduler at 1.
    CreateSidePanes(splitter);
    FScheduler = new TMarletScheduler(splitter);
    FScheduler->setFocusPolicy(Qt::StrongFocus);
    // Extra width goes to the scheduler when the window grows, and the side panes keep theirs.
    splitter->setStretchFactor(0, 0);
    splitter->setStretchFactor(1, 1);
    splitter->setSizes({220, 800});
    layout->addWidget(splitter, 1);
    FScheduler->SetWorkDays({1, 2, 3, 4, 5, 6});
    FScheduler->SetTimeScale(15);
    FScheduler->SetWorkTimeOnly(true);
    FScheduler->SetViewType(TSchedulerViewType::svWorkWeek);
    // The scheduler asks through OnAllowDrag before it moves or sizes an event and reports the
    // outcome through OnEventModified, where the change is written to the entry.
    FScheduler->OnAllowDrag = [this](TSchedulerEvent* e, bool resizing) { return AllowDrag(e, resizing); };
    FScheduler->OnEventModified = [this](TSchedulerEvent* e) { EventModified(e); };
    FScheduler->OnContentCellDraw = [this](platform::TPaintCanvas* c, TSchedulerContentCellDraw& a) {
        DrawContentCell(c, a);
    };
    FScheduler->OnDayHeaderDraw = [this](platform::TPaintCanvas* c, TSchedulerDayHeaderDraw& a) {
        DrawDayHeader(c, a);
    };
    FScheduler->OnEventDraw = [this](platform::TPaintCanvas* c, TSchedulerEventDraw& a) { DrawEvent(c, a); };

    FPopupMenu = new QMenu(this);
    for (const TPopupItem& item : PopupItems) {
        QAction* a = FPopupMenu->addAction(QString::fromUtf8(item.Text));
        // Items with an empty shortcut text get none, so their actions are reached through the
        // menu alone.
        if (*item.Shortcut)
            a->setShortcut(QKeySequence(QString::fromLatin1(item.Shortcut)));
    }
    // QMenu hides action tooltips by default. UpdateCommands uses one to explain why "Neue
    // Aufgabe" is disabled.
    FPopupMenu->setToolTipsVisible(true);
    connect(PopupAction(QStringLiteral("Bearbeiten")), &QAction::triggered, this, [this] { EditKalendereintrag(); });
    connect(PopupAction(QStringLiteral("Neues Ereignis")), &QAction::triggered, this, [this] {
        // A new entry is all-day unless the calendar shows days or a week.
        const TTesmarOptions* options = GetOptions();
        const TZETViewCalendar view = options ? options->ViewCalendar() : TZETViewCalendar::vcaWeek;
        NewKalendereintrag(view != TZETViewCalendar::vcaDay && view != TZETViewCalendar::vcaWeek);
    });
    connect(PopupAction(QString::fromUtf8("Neues ganztägiges Ereignis")), &QAction::triggered, this,
            [this] { NewKalendereintrag(true); });
    // The commands are refreshed first, so the enabled state of "Bearbeiten" belongs to the event
    // just clicked. That state already combines the kind of event with the right to edit, which is
    // why a double click on a lesson or a supervision opens nothing.
    FScheduler->OnEventDblClick = [this](TSchedulerEvent*) {
        UpdateCommands();
        if (PopupAction(QStringLiteral("Bearbeiten"))->isEnabled())
            EditKalendereintrag();
    };
    // Double click or Enter on free cells: a new entry over the cells.
    FScheduler->OnCreateEvent = [this](double AStart, double AFinish) {
        // A null entry asks the dialog for a new one. The rights check is needed here because this
        // path does not pass through a menu action that could be disabled.
        if (MayEditCalendar())
            RunKalendereintragDialog(nullptr, AStart, AFinish, false);
    };
    connect(PopupAction(QStringLiteral("Klasse anzeigen")), &QAction::triggered, this, [this] { ShowOtherCalendar(0); });
    connect(PopupAction(QStringLiteral("Lehrer anzeigen")), &QAction::triggered, this, [this] { ShowOtherCalendar(1); });
    connect(PopupAction(QStringLiteral("Raum anzeigen")), &QAction::triggered, this, [this] { ShowOtherCalendar(2); });
    connect(PopupAction(QStringLiteral("Termin entfernen")), &QAction::triggered, this, [this] { UnscheduleSelected(); });
    connect(PopupAction(QStringLiteral("Termin duplizieren")), &QAction::triggered, this, [this] { DuplicateSelected(); });
    connect(PopupAction(QString::fromUtf8("Termin löschen")), &QAction::triggered, this, [this] { DeleteSelected(); });
    FScheduler->OnContextPopup = [this](const QPoint& AGlobal) { ShowPopup(AGlobal); };
    // Keeps the enabled commands and the details pane in step with the selection. The destructor
    // takes this callback away before it clears the events.
    FScheduler->OnSelectionChanged = [this] {
        UpdateCommands();
        UpdateDetails();
    };
    connect(PopupAction(QStringLiteral("Neue Aufgabe")), &QAction::triggered, this, [this] { NeueAufgabe(); });
    // Tasks dragged from the task pane become calendar entries where they
    // are dropped.
    FScheduler->OnDragAccept = [this](const QMimeData* AData) {
        return MayEditCalendar() && MayEditTasks() && DraggedAufgabe(AData);
    };
    // The scheduler's selection supplies the time span of the drop. DropAufgabe repeats the rights
    // checks, copes with a null task and tests that the day is shown.
    FScheduler->OnDropData = [this](const QMimeData* AData) {
        DropAufgabe(DraggedAufgabe(AData), FScheduler->SelectionStart(), FScheduler->SelectionFinish());
    };

    FTermineLoeschenMsgBox = std::make_unique<TMarletMsgBox>();
    FTermineLoeschenMsgBox->Caption = QString::fromUtf8(SFrage);
    FTermineLoeschenMsgBox->Buttons = TMarletMsgBoxBtns::mbbYesNo;
    FTermineLoeschenMsgBox->Icon = TMarletMsgBoxIcon::mbiQuestion;
    // The %d stands for the number of selected events, which DeleteSelected passes to Execute.
    FTermineLoeschenMsgBox->SetMsgText(
        {QStringLiteral("%d Termin(e) markiert."), QString(), QString::fromUtf8("Wollen Sie die Termine(e) wirklich löschen?")});
    FUnterrichtLoeschenMsgBox = std::make_unique<TMarletMsgBox>();
    FUnterrichtLoeschenMsgBox->Caption = QString::fromUtf8(SFrage);
    FUnterrichtLoeschenMsgBox->Buttons = TMarletMsgBoxBtns::mbbYesNo;
    FUnterrichtLoeschenMsgBox->Icon = TMarletMsgBoxIcon::mbiQuestion;
    FUnterrichtLoeschenMsgBox->DefaultButton = 2;
    // Here %d is the number of distinct appointments, which can be smaller than the number of
    // selected events.
    FUnterrichtLoeschenMsgBox->SetMsgText(
        {QString::fromUtf8("Unter den markierten Terminen sind %d Unterrichtstermin(e)."), QString(),
         QString::fromUtf8("Sollen diese Unterrichtstermine ebenfalls aus ihren Veranstaltungen gelöscht werden?")});
    FKeinRechtMsgBox = std::make_unique<TMarletMsgBox>();
    FKeinRechtMsgBox->Caption = QString::fromUtf8(SHinweis);
    FKeinRechtMsgBox->Icon = TMarletMsgBoxIcon::mbiInformation;
    FKeinRechtMsgBox->SetMsgText({QString::fromUtf8("Sie haben nicht das Recht, Kalendereinträge zu ändern.")});
    FOverflowMsgBox = std::make_unique<TMarletMsgBox>();
    FOverflowMsgBox->Caption = QString::fromUtf8(SHinweis);
    FOverflowMsgBox->Icon = TMarletMsgBoxIcon::mbiInformation;
    FOverflowMsgBox->SetMsgText(
        {QString::fromUtf8("Zu viele Einträge. Es können nicht alle Einträge dargestellt werden."), QString(),
         QString::fromUtf8("Markieren Sie ggf.unter \"Ansicht|Optionen\" die Option \"Veranstaltungen nicht in "
                           "allgemeiner Kalenderansicht anzeigen.\","),
         QString::fromUtf8("dann werden die Veranstaltungen nur in den betreffenden Klassen-, Lehrer-, Raum-, "
                           "Schülerplänen angezeigt.")});
    ApplyAppearance();
}

// Stores the state of the side panes under the keys ShowPage reads, then takes the scheduler apart
// while the plan entries still exist.
TCalendarTimeViewForm::~TCalendarTimeViewForm()
{
    if (TMarletStorage* storage = ShellStorage()) {
        const QString key = QStringLiteral("Calendar\\CalNavBar");
        storage->WriteInteger(key, QStringLiteral("Width"), FNavBar->width());
        storage->WriteBoolean(key, QStringLiteral("Collapsed"), FNavBarCollapsed);
        storage->WriteInteger(key, QStringLiteral("ActiveGroupIndex"), FNavBar->currentIndex());
    }
    ReleaseRibbon();
    // The events refer to the plan entries of the list: drop them first.
    FScheduler->OnSelectionChanged = nullptr;
    // The drag callbacks capture this form, so they are removed before its members go.
    FScheduler->OnDragAccept = nullptr;
    FScheduler->OnDropData = nullptr;
    // The scheduler is a child widget and is destroyed by the QWidget destructor, after the member
    // FPlaneintragListe. Without this call its events would by then point to entries whose list is
    // already gone.
    FScheduler->ClearEvents();
    // A newer form may have registered itself in the meantime; it must stay registered.
    if (fCalendarTimeView_::GInstance == this)
        fCalendarTimeView_::GInstance = nullptr;
}

TCalendarTimeViewForm* TCalendarTimeViewForm::Instance() { return fCalendarTimeView_::GInstance; }

// FResource is set by LoadEvents while lessons are shown, otherwise the chosen object answers.
// After FMasterPlanobjekt has been changed, an old FResource still wins until the next LoadEvents.
TZETDataObject* TCalendarTimeViewForm::CurrentPlanobjekt() const
{
    return FResource ? FResource : FMasterPlanobjekt;
}

// A missing HasRight function counts as no right; calling an empty std::function would throw.
bool TCalendarTimeViewForm::MayEditCalendar() const
{
    return HasRight && HasRight(QStringLiteral("Tesmar.EditCalendarEvents"), 2);
}

// Separate from the calendar right: having one does not imply the other, so commands that touch
// lesson appointments have to ask here.
bool TCalendarTimeViewForm::MayEditLessons() const
{
    return HasRight && HasRight(QStringLiteral("Tesmar.EditTimeTableEvents"), 2);
}

void TCalendarTimeViewForm::ApplyAppearance()
{
    // The same colour DrawContentCell uses for ordinary cells, so the area around them matches.
    FScheduler->SetBackgroundColor(AccentColor);
    FScheduler->setFont(fCalendarTimeView_::OptionFont(FOptions.SchedulerFontName, FOptions.SchedulerFontSize,
                                                       FOptions.SchedulerFontStyle));
}

// Rebuilds the whole view from the plan. The events are loaded before the commands and details are
// updated, because both depend on the selection, and loading replaces the events it consists of.
void TCalendarTimeViewForm::UpdateContent()
{
    // While this is set EventModified ignores reports from the scheduler, so filling in events is
    // not mistaken for a user's edit.
    FUpdating = true;
    try {
        ApplyAppearance();
        UpdateKalenderTreeList();
        LoadEvents();
        UpdateHeader();
        UpdateCommands();
        UpdateDetails();
    } catch (...) {
        // Without this reset an exception during loading would leave the view deaf to every later
        // drag.
        FUpdating = false;
        throw;
    }
    FUpdating = false;
}

// Replaces all events. The update bracket is closed on the error path too, otherwise the scheduler
// would remain in its update state.
void TCalendarTimeViewForm::LoadEvents()
{
    FOverflow = false;
    FScheduler->BeginUpdate();
    try {
        // Events go before the list, since their Data points to the list's entries.
        FScheduler->ClearEvents();
        FResource = nullptr;
        FPlaneintragListe->Clear();

        // With lessons switched off this is null. Plan entries and supervisions are then left out,
        // and the calendar entries below are filtered without an object.
        TZETDataObject* lessonObject = FOptions.ViewCalLessons ? FMasterPlanobjekt : nullptr;
        // Work time: the earlier of the option and the start of the shown
        // object's time frame.
        double workStart = FOptions.WorkTimeStart;
        double workFinish = FOptions.WorkTimeFinish;
        if (lessonObject) {
            AddPlanobjektResource(lessonObject);
            LoadPlaneintraege(lessonObject);
            // Supervisions belong to teachers, so other kinds of object skip this step.
            if (auto* lehrer = DataCast<TZETLehrer>(lessonObject))
                AddAufsichtEvents(lehrer);
            // An object's own time frame comes first; the one from the plan's settings is the
            // fallback.
            const auto* po = DataCast<TZETPlanobjekt>(lessonObject);
            const TZETZeitrahmen* zr = po && po->Zeitrahmen() ? po->Zeitrahmen() : nullptr;
            if (!zr && GetPlan() && GetPlan()->Einstellungen())
                zr = GetPlan()->Einstellungen()->Zeitrahmen();
            if (zr) {
                // The time frame can widen the option's range but not narrow it. With an option of
                // 8:00 to 16:00 and a frame from 7:30 to 15:00 the result is 7:30 to 16:00.
                // TimeOfDay strips any whole days, and an end of 0 is left out of account.
                workStart = std::min(workStart, fCalendarTimeView_::TimeOfDay(GetZeitrahmenBeginn(zr)));
                // and the later of the option and the end of the time frame
                if (const double end = GetZeitrahmenEnde(zr); end > 0)
                    workFinish = std::max(workFinish, fCalendarTimeView_::TimeOfDay(end));
            }
        }
        // Set on every load, also without an object, so the widened range of the previous object
        // does not linger.
        FScheduler->SetWorkTime(workStart, workFinish);
        TZETPlan* plan = GetPlan();
        if (FOptions.ViewCalEvents && plan && plan->Kalender())
            AddKalendereintraege(lessonObject, plan->Kalender()->Eintraege());
        // Independent of ViewCalEvents: each additional calendar is governed by its own Visible
        // flag.
        AddZusatzkalenderEvents(lessonObject);
    } catch (...) {
        FScheduler->EndUpdate();
        throw;
    }
    FScheduler->EndUpdate();
}

void TCalendarTimeViewForm::AddPlanobjektResource(TZETDataObject* AnObject) { FResource = AnObject; }

// Collects the object's plan entries for the validity period of the plan, moves them into
// FPlaneintragListe and creates one event for each.
void TCalendarTimeViewForm::LoadPlaneintraege(TZETDataObject* AnObject)
{
    TZETPlan* plan = GetPlan();
    if (FOverflow || !plan || !plan->Einstellungen())
        return;
    TZETPlanEintragListe list;
    // The local list is a mere carrier. It must not own the entries, or clearing it would destroy
    // what FPlaneintragListe has just taken over.
    list.SetItemOwner(false);
    // The +1 includes the last valid day as a whole: a period valid through day 45000 ends at
    // 45001.0, the midnight after it.
    HatPlaneintraege(AnObject, true, true, plan->Einstellungen()->GueltigVon(), plan->Einstellungen()->GueltigBis() + 1,
                     &list, false);
    if (list.Count() > fCalendarTimeView_::MaxEvents) {
        FOverflowMsgBox->Execute();
        FOverflow = true;
    }
    // Remembers where the new entries begin, so entries already in the list do not get a second
    // event.
    const int32_t first = FPlaneintragListe->Count();
    for (int32_t i = 0; i < list.Count(); ++i)
        FPlaneintragListe->Add(list.Items(i));
    list.Clear();
    for (int32_t i = first; i < FPlaneintragListe->Count(); ++i)
        AddPlaneintragEvent(AnObject, FPlaneintragListe->Items(i));
    // Runs after the events exist, because it walks through the scheduler's events and adds to
    // them.
    AddUnterrichtsfreiAusnahmen();
}

// Translates one plan entry into an event. The event borrows the entry through Data, so the entry
// has to stay in FPlaneintragListe for as long as the event lives.
void TCalendarTimeViewForm::AddPlaneintragEvent(TZETDataObject* AnObject, TZETPlaneintrag* AnEintrag)
{
    using namespace fCalendarTimeView_;
    TSchedulerEvent* e = FScheduler->AddEvent();
    e->Start = AnEintrag->Start();
    e->Finish = AnEintrag->Finish();
    const QString caption = AppendWithSeparator(GetPlaneintragFaecherText(AnEintrag, true),
                                                GetPlaneintragKlassenText(AnEintrag, true), QStringLiteral(", "));
    const platform::TPlanOptions* po = platform::PlanOptions();
    // DrawEvent shows these lines as part of the body text, after the location.
    e->Message = Join({GetPlaneintragLehrerText(AnEintrag, true, po ? po->NamePatternCell() : QString()),
                       GetPlaneintragRessourcenText(AnEintrag), GetPlaneintragInfo(AnEintrag),
                       GetPlaneintragBemerkung(AnEintrag)});
    e->Location = GetPlaneintragRaeumeText(AnEintrag, true);
    e->LabelColor = GetLehrerEintragFarbe(DataCast<TZETLehrer>(AnObject), AnEintrag, FOptions.ViewBlackAndWhiteCalendar);
    QString changeText;
    TColor textColor = clBlack;
    TColor colour = clNone;
    // For a changed entry the caption reads "change | subjects, classes". DrawEvent splits it at
    // the last bar to get the title band, so the separator here and the split there belong
    // together: "Ausfall | Ma, 5a" becomes the title "Ausfall" and a body starting with "Ma, 5a".
    if (GetAenderungsFarbe(AnObject, AnEintrag, true, changeText, textColor, colour))
        e->Caption = AppendWithSeparator(changeText, caption, QStringLiteral(" | "));
    else {
        e->Caption = caption;
        // The call may have written to colour even when it returned false, so it is put back.
        colour = clNone;
    }
    // CC colours the title band; with clNone DrawEvent falls back to LabelColor in the plain fill.
    e->CC = colour;
    // The appointment identifies the event. An entry without one is identified by its change, and
    // with neither the ID stays as AddEvent left it.
    if (AnEintrag->Termin())
        e->SyncID = AnEintrag->Termin()->ID().ToString();
    else if (AnEintrag->Aenderung())
        e->SyncID = AnEintrag->Aenderung()->ID().ToString();
    e->Data = AnEintrag;
    e->ResourceID = AnObject;
}

// Creates a separate event for each supervision and week of the plan's validity period, instead of
// one recurring event.
void TCalendarTimeViewForm::AddAufsichtEvents(TZETLehrer* ALehrer)
{
    TZETPlan* plan = GetPlan();
    if (!plan || !plan->Einstellungen() || !ALehrer->Aufsichten())
        return;
    // The mask keeps the low seven bits, so both bounds lie between 0 and 127. If the first is
    // greater than the last, the week loop does not run.
    const int32_t w1 = GetWochenIndex(plan, plan->Einstellungen()->GueltigVon()) & 0x7F;
    const int32_t w2 = GetWochenIndex(plan, plan->Einstellungen()->GueltigBis()) & 0x7F;
    const TColor label = FOptions.ViewBlackAndWhiteCalendar ? TColor(0xFFFFFF)
                                                            : ColorOrDefault(FOptions.SchedulerColor(9), 0xFFFFFF);
    for (int32_t i = 0; i < ALehrer->Aufsichten()->Count(); ++i) {
        auto* s = DataCast<TZETAufsicht>(ALehrer->Aufsichten()->GetItem(i));
        if (!s)
            continue;
        const QString bereich = s->Aufsichtsbereich() ? s->Aufsichtsbereich()->Kuerzel() : QString();
        for (int32_t w = w1; w <= w2; ++w) {
            TZETDateTime start = 0;
            TZETDateTime ende = 0;
            // A false result means the supervision has no times in this week, so the week gets no
            // event.
            if (!GetAufsichtZeiten(s, w, start, ende))
                continue;
            TSchedulerEvent* e = FScheduler->AddEvent();
            e->Start = start;
            e->Finish = ende;
            // With the area "Hof" the caption reads "Hof Aufsicht".
            e->Caption = AppendWithSeparator(bereich, QStringLiteral("Aufsicht"), QStringLiteral(" "));
            e->Location = bereich;
            e->LabelColor = label;
            e->CC = label;
            // All weeks of one supervision share this ID.
            e->SyncID = s->ID().ToString();
            e->Data = s;
            e->ResourceID = s->Lehrer();
        }
    }
}

// Marks the occurrences of lessons that fall into lesson-free time. For each week of an entry it
// works out the actual date and, if that time is free, adds the start to the event's exceptions.
// It appends without looking for duplicates, so it should run once for a freshly loaded set of
// events.
void TCalendarTimeViewForm::AddUnterrichtsfreiAusnahmen()
{
    TZETPlan* plan = GetPlan();
    if (!plan)
        return;
    for (int32_t i = 0; i < FScheduler->EventCount(); ++i) {
        TSchedulerEvent* e = FScheduler->Event(i);
        auto* p = dynamic_cast<TZETPlaneintrag*>(e->Data);
        // Events that do not stand for a plan entry are passed over.
        if (!p)
            continue;
        const TZETDay d = GetWochentag(p->Start());
        for (int32_t w = ZETFirstWeek; w <= ZETLastWeek; ++w) {
            if (!p->Wochen().Contains(w))
                continue;
            // The entry's start supplies the weekday, the loop the week. An entry starting on a
            // Tuesday is tested on the Tuesday of each of its weeks; a week that yields no date is
            // skipped.
            const TZETDate date = GetWochentagDatum(plan, w, d);
            if (date <= 0)
                continue;
            // Combines the date found with the entry's own clock times, so 8:00 to 8:45 stays 8:00
            // to 8:45 in each week tested.
            const TZETDateTime s = MergeDateTime(date, p->Start());
            const TZETDateTime f = MergeDateTime(date, p->Finish());
            // An exception is recorded as the start of the occurrence, including its time, not as
            // a bare date.
            if (IstUnterrichtsfrei(plan, nullptr, s, f))
                e->Exceptions.push_back(s);
        }
    }
}

// Translates one calendar entry into an event. Data points straight at the entry in its calendar,
// not at a copy in FPlaneintragListe, so the event must be gone before the entry is deleted.
void TCalendarTimeViewForm::AddKalendereintragEvent(TZETKalendereintrag* AnEintrag)
{
    using namespace fCalendarTimeView_;
    TSchedulerEvent* e = FScheduler->AddEvent();
    e->Start = AnEintrag->Start();
    e->Finish = AnEintrag->Ende();
    e->AllDayEvent = AnEintrag->Ganztaegig();
    e->Caption = AnEintrag->Anzeige();
    // Just the first address line serves as the location, and none if it is empty.
    if (!AnEintrag->Adresse().isEmpty() && !AnEintrag->Adresse().first().isEmpty())
        e->Location = AnEintrag->Adresse().first();
    QString message;
    // Of the participants only the rooms are listed, ahead of the description.
    if (TZETTeilnehmerListe* t = AnEintrag->Teilnehmer())
        for (int32_t i = 0; i < t->Count(); ++i) {
            const TZETTeilnehmer* teilnehmer = t->GetItem(i);
            if (teilnehmer && DataCast<TZETRaum>(teilnehmer->DataObject()))
                message = AppendWithSeparator(message, GetTeilnehmerAnzeigetext(teilnehmer), CRLF);
        }
    e->Message = AppendWithSeparator(message, AnEintrag->Beschreibung().join(CRLF), CRLF);
    // The general colour for calendar entries. A category's colour replaces it unless the view is
    // black and white.
    TColor label = ColorOrDefault(FOptions.SchedulerColor(27), 0xFFFFFF);
    if (!FOptions.ViewBlackAndWhiteCalendar && AnEintrag->Kategorie())
        label = ColorOrDefault(AnEintrag->Kategorie()->Farbe(), 0xFFFFFF);
    e->LabelColor = label;
    // With band and label alike, the contrast colour for the band also fits the body.
    e->CC = label;
    e->SyncID = AnEintrag->ID().ToString();
    e->Data = AnEintrag;
}

// Serves the plan's own calendar and the additional ones. AnObject may be null, and
// IstKalendereintragSichtbar decides for each entry whether it appears.
void TCalendarTimeViewForm::AddKalendereintraege(TZETDataObject* AnObject, TZETKalenderEintragList* AList)
{
    if (!AList)
        return;
    for (int32_t i = 0; i < AList->Count(); ++i) {
        auto* k = DataCast<TZETKalendereintrag>(AList->GetItem(i));
        if (k && IstKalendereintragSichtbar(AnObject, k))
            AddKalendereintragEvent(k);
    }
}

void TCalendarTimeViewForm::AddZusatzkalenderEvents(TZETDataObject* AnObject)
{
    const platform::TPlanOptions* po = platform::PlanOptions();
    TZETDetailkalenderListe* list = po ? po->Detailkalender() : nullptr;
    if (!list)
        return;
    for (int32_t i = 0; i < list->Count(); ++i) {
        TZETDetailkalender* d = list->GetItem(i);
        // A hidden calendar, or one that has no data attached, contributes nothing.
        if (d && d->Visible() && d->Zusatzkalender())
            AddKalendereintraege(AnObject, d->Zusatzkalender()->Eintraege());
    }
}

// The first selected event stands for the selection in commands on a single object; deleting and
// unscheduling go through all of them instead.
TMarletObject* TCalendarTimeViewForm::SelectedDataObject() const
{
    const auto& selected = FScheduler->SelectedEvents();
    return selected.isEmpty() ? nullptr : selected.first()->Data;
}

TZETKalendereintrag* TCalendarTimeViewForm::SelectedKalendereintrag() const
{
    // Null both when nothing is selected and when the event is of another kind: dynamic_cast
    // passes a null pointer through. The two functions below work alike.
    return dynamic_cast<TZETKalendereintrag*>(SelectedDataObject());
}

TZETPlaneintrag* TCalendarTimeViewForm::SelectedPlaneintrag() const
{
    return dynamic_cast<TZETPlaneintrag*>(SelectedDataObject());
}

TZETAufsicht* TCalendarTimeViewForm::SelectedAufsicht() const
{
    return dynamic_cast<TZETAufsicht*>(SelectedDataObject());
}

// Also null for a plan entry that has no appointment, so callers need just one test.
TZETTermin* TCalendarTimeViewForm::SelectedTermin() const
{
    const TZETPlaneintrag* p = SelectedPlaneintrag();
    return p ? p->Termin() : nullptr;
}

bool TCalendarTimeViewForm::AllowDrag(TSchedulerEvent* AnEvent, bool) const
{
    // Only calendar entries move and size here, and only with the right to
    // edit them.
    return dynamic_cast<TZETKalendereintrag*>(AnEvent->Data) && MayEditCalendar();
}

// Writes a move or resize that the scheduler has already carried out on its event into the
// calendar entry. Where that is refused or fails, LoadEvents rebuilds the events from the stored
// times and so undoes what is seen on screen.
void TCalendarTimeViewForm::EventModified(TSchedulerEvent* AnEvent)
{
    if (FUpdating)
        return;
    auto* k = dynamic_cast<TZETKalendereintrag*>(AnEvent->Data);
    if (!k || !MayEditCalendar()) {
        // Nothing may change: show the stored times again.
        LoadEvents();
        return;
    }
    auto* z = DataCast<TZETZusatzkalender>(k->Kalender());
    // Kept before the setters overwrite them, for the way back if saving fails.
    const TZETDateTime oldStart = k->Start();
    const TZETDateTime oldEnde = k->Ende();
    const bool oldGanztaegig = k->Ganztaegig();
    k->SetStart(AnEvent->Start);
    k->SetEnde(AnEvent->Finish);
    k->SetGanztaegig(AnEvent->AllDayEvent);
    // An entry of an additional calendar is written to its file at once. One from the plan's own
    // calendar has a null z, so the save is skipped and the change stands.
    if (z && !ZusatzkalenderModule()->SaveZusatzkalender(z)) {
        // A move is all or nothing: the file keeps the old times, so does
        // the entry.
        k->SetStart(oldStart);
        k->SetEnde(oldEnde);
        k->SetGanztaegig(oldGanztaegig);
        LoadEvents();
        return;
    }
    if (OnPostRefreshContent)
        OnPostRefreshContent();
}

// Deletes in two phases: first everything needed is gathered from the selected events, then the
// events are cleared and the objects removed. After ClearEvents the pointers in selected must not
// be followed any more.
void TCalendarTimeViewForm::DeleteSelected()
{
    const QList<TSchedulerEvent*> selected = FScheduler->SelectedEvents();
    if (selected.isEmpty())
        return;
    if (!MayEditCalendar()) {
        FKeinRechtMsgBox->Execute();
        return;
    }
    if (FTermineLoeschenMsgBox->Execute({int(selected.size())}) != TMarletMsgBoxResult::mbrYes)
        return;
    // Several selected events can belong to the same appointment. Collecting each one once keeps
    // the number in the question right and avoids removing it twice.
    QList<TZETTermin*> termine;
    for (TSchedulerEvent* e : selected)
        if (auto* p = dynamic_cast<TZETPlaneintrag*>(e->Data); p && p->Termin() && !termine.contains(p->Termin()))
            termine.append(p->Termin());
    // Lesson appointments go only with the lesson right and a yes of their
    // own; the calendar entries are deleted either way.
    const bool withLessons = !termine.isEmpty() && MayEditLessons() &&
                             FUnterrichtLoeschenMsgBox->Execute({int(termine.size())}) == TMarletMsgBoxResult::mbrYes;
    // Has to be gathered before ClearEvents, because it reads Data from the events.
    QList<TZETKalendereintrag*> eintraege;
    for (TSchedulerEvent* e : selected)
        if (auto* k = dynamic_cast<TZETKalendereintrag*>(e->Data); k && !eintraege.contains(k))
            eintraege.append(k);
    // The events refer to what is deleted now.
    FScheduler->ClearEvents();
    FPlaneintragListe->Clear();
    TZETPlan* plan = GetPlan();
    for (TZETKalendereintrag* k : eintraege) {
        // An additional calendar has its own file, so the removal is kept out of the plan's change
        // tracking and the file is saved instead.
        if (auto* z = DataCast<TZETZusatzkalender>(k->Kalender())) {
            if (plan)
                plan->LockChangeTracking();
            z->Eintraege()->Remove(k);
            if (plan)
                plan->UnlockChangeTracking();
            ZusatzkalenderModule()->SaveZusatzkalender(z);
        } else if (auto* kal = DataCast<TZETKalender>(k->Kalender())) {
            // Comes before the removal, since it needs the entry to find the absences that belong
            // to it.
            EntferneKalendereintragFehlzeiten(k);
            kal->Eintraege()->Remove(k);
        }
    }
    // Appointments are removed through the list of the course they belong to; one without a course
    // or list is passed over.
    if (withLessons)
        for (TZETTermin* t : termine)
            if (TZETVeranstaltung* v = t->Veranstaltung(); v && v->Termine())
                v->Termine()->RemoveItem(t);
    UpdateContent();
}

// Compares the whole text, including case and umlauts, and returns null if no action matches. The
// shortcut is held separately and is not part of the text.
QAction* TCalendarTimeViewForm::PopupAction(const QString& AText) const
{
    for (QAction* a : FPopupMenu->actions())
        if (a->text() == AText)
            return a;
    return nullptr;
}

// Enables the commands by selection and rights. Commands on a single object judge by the first
// selected event, while deleting needs no more than some selection and the calendar right.
void TCalendarTimeViewForm::UpdateCommands()
{
    const bool any = !FScheduler->SelectedEvents().isEmpty();
    const bool eintrag = SelectedKalendereintrag() != nullptr;
    const bool termin = SelectedTermin() != nullptr;
    const bool loeschen = any && MayEditCalendar();
    PopupAction(QStringLiteral("Bearbeiten"))->setEnabled(eintrag && MayEditCalendar());
    PopupAction(QStringLiteral("Neues Ereignis"))->setEnabled(MayEditCalendar());
    PopupAction(QString::fromUtf8("Neues ganztägiges Ereignis"))->setEnabled(MayEditCalendar());
    PopupAction(QString::fromUtf8("Termin löschen"))->setEnabled(loeschen);
    // Unscheduling changes a lesson, so it needs the lesson right on top of the conditions for
    // deleting.
    PopupAction(QStringLiteral("Termin entfernen"))->setEnabled(loeschen && termin && MayEditLessons());
    // The right needed depends on the kind of object, in the same way as in DuplicateSelected.
    PopupAction(QStringLiteral("Termin duplizieren"))
        ->setEnabled((eintrag && MayEditCalendar()) || (termin && MayEditLessons()));
    QAction* neueAufgabe = PopupAction(QStringLiteral("Neue Aufgabe"));
    neueAufgabe->setEnabled(MayEditTasks());
    // Gives the reason while the command is disabled and clears it again once it is available.
    neueAufgabe->setToolTip(MayEditTasks() ? QString()
                                           : QString::fromUtf8("Sie haben nicht das Recht, Aufgaben zu ändern."));
    // These commands switch the calendar screen to another object, so they are disabled when there
    // is no such screen.
    const bool screen = TCalendarViewForm::Instance() != nullptr;
    for (const char* text : {"Klasse anzeigen", "Lehrer anzeigen", "Raum anzeigen"})
        PopupAction(QString::fromUtf8(text))->setEnabled(screen);
    UpdateRibbonCommands();
}

// Prepares the page for display: restores the panes from the values the destructor saved, connects
// the ribbon, creates the task list on the first call, and only then loads the content.
void TCalendarTimeViewForm::ShowPage()
{
    // The side panes as the user left them.
    if (TMarletStorage* storage = ShellStorage()) {
        const QString key = QStringLiteral("Calendar\\CalNavBar");
        const int32_t width = storage->ReadInteger(key, QStringLiteral("Width"), 140);
        FNavBarCollapsed = storage->ReadBoolean(key, QStringLiteral("Collapsed"), false);
        const int32_t group = storage->ReadInteger(key, QStringLiteral("ActiveGroupIndex"), 0);
        // The panes get at least their minimum width and the scheduler at least 200 pixels. In a
        // splitter 1000 wide a stored width of 140 gives 140 and 860; in one 300 wide it asks for
        // 140 and 200, and QSplitter fits the sizes to the space there is.
        if (auto* splitter = dynamic_cast<QSplitter*>(FNavBar->parentWidget()))
            splitter->setSizes({std::max(FNavBar->minimumWidth(), int(width)),
                                std::max(200, splitter->width() - int(width))});
        // The stored index may come from a different set of panes, so it is used only if it
        // exists.
        if (group >= 0 && group < FNavBar->count())
            FNavBar->setCurrentIndex(group);
        FNavBar->setVisible(!FNavBarCollapsed);
    }
    BindRibbon();
    // The task list of the pane, with the pane's layout.
    if (!FAufgabenView) {
        // Set before the task list is constructed, so the list starts out with the pane's layout.
        SetTaskListLayoutKey(false);
        FAufgabenView = new TCalendarAufgabenViewForm(FAufgabenPane);
        // The Qt::Widget flag makes the form an embedded child rather than a window of its own.
        // Changing the parent hides a widget, hence the show() below.
        FAufgabenView->setParent(FAufgabenPane, Qt::Widget);
        FAufgabenPane->layout()->addWidget(FAufgabenView);
        FAufgabenView->show();
        connect(FAufgabenView->ElementsGrid()->selectionModel(), &QItemSelectionModel::currentChanged, this,
                [this] { UpdateRibbonCommands(); });
    }
    ApplyViewMode();
    UpdateContent();
}


bool TCalendarTimeViewForm::MayEditTasks() const
{
    return !HasRight || HasRight(QStringLiteral("Tesmar.EditCalendarTasks"), 2);
}

void TCalendarTimeViewForm::NeueAufgabe()
{
    if (!MayEditTasks())
        return;
    // A task for the selected day: it starts that day and is due the next.
    const double day = std::floor(FScheduler->SelectionStart());
    // Receives the new task from the dialog. It is not needed afterwards, because UpdateTasks
    // reloads everything.
    TZETAufgabe* neu = nullptr;
    // Also after a cancel: the plan was put back, its objects are new.
    ExecuteAufgabenDialog(nullptr, neu, false, day, day + 1);
    UpdateTasks();
}

// Reloads the scheduler as well as the task list, since a task command can change both.
void TCalendarTimeViewForm::UpdateTasks()
{
    UpdateContent();
    // The task list shows the change too (the pane, or the full list).
    if (TCalendarAufgabenViewForm* tasks = TCalendarAufgabenViewForm::Current())
        tasks->UpdateContent(nullptr);
}

// Turns a dropped task into a calendar entry and returns false if nothing was converted. The
// visible range is half open: a drop at the first visible midnight counts, one exactly at the end
// of the last day does not. ShowsDay then rules out days inside the range that the view leaves
// out.
bool TCalendarTimeViewForm::DropAufgabe(TZETAufgabe* AnAufgabe, double AStart, double AFinish)
{
    if (!AnAufgabe || !MayEditCalendar() || !MayEditTasks())
        return false;
    // Only onto the days the view shows.
    if (AStart < FScheduler->FirstVisibleDay() || AStart >= FScheduler->LastVisibleDayEnd()
        || !FScheduler->ShowsDay(std::floor(AStart)))
        return false;
    // A task of an additional calendar leaves that calendar's file too.
    auto* source = DataCast<TZETZusatzkalender>(AnAufgabe->Kalender());
    // The source calendar is looked up before this call, because the conversion takes the task out
    // of it.
    if (!AufgabeToKalendereintrag(AnAufgabe, AStart, AFinish))
        return false;
    if (source)
        ZusatzkalenderModule()->SaveZusatzkalender(source);
    UpdateTasks();
    return true;
}

// Opens the entry dialog; a null AnEintrag means a new entry. After an OK a reload is enough.
// After a cancel the plan is restored with new objects, so each pointer held here is dropped and
// the shown object is looked up again.
void TCalendarTimeViewForm::RunKalendereintragDialog(TZETKalendereintrag* AnEintrag, double AStart, double AFinish,
                                                     bool AAllDay)
{
    // The shown object is found again by its ID after a rollback.
    const TMarletGuid master = FMasterPlanobjekt ? FMasterPlanobjekt->ID() : TMarletGuid();
    TZETKalendereintrag* neu = nullptr;
    if (ExecuteKalendereintragDialog(AnEintrag, CurrentPlanobjekt(), neu, AStart, AFinish, AAllDay)) {
        UpdateContent();
        return;
    }
    // Cancelled: the plan goes back to its backup, and the objects the
    // events refer to go with it. The main window rolls back once the
    // dialog is gone; the view reloads after that.
    FScheduler->ClearEvents();
    // After the events, which refer to these entries.
    FPlaneintragListe->Clear();
    FMasterPlanobjekt = nullptr;
    FResource = nullptr;
    // The ID is captured by value because the function may have returned by the time this runs.
    // The plan is fetched inside for the same reason: one fetched earlier could be outdated.
    const auto reload = [this, master] {
        TZETPlan* plan = GetPlan();
        // If the object is not in the restored plan, the pointer stays null and the view loads
        // without lessons.
        FMasterPlanobjekt = plan && !master.IsEmpty()
                                ? DataCast<TZETDataObject>(plan->ObjectRegistry()->GetObject(master))
                                : nullptr;
        UpdateContent();
    };
    // The queued call runs once control is back in the event loop. Naming this form as the
    // receiver lets Qt drop the call if the form is destroyed first.
    if (ViewsShell().PostFreePlanBackup)
        QMetaObject::invokeMethod(this, reload, Qt::QueuedConnection);
    else
        reload();
}

// Takes the selected cells as the time span, or a default span if there are none.
void TCalendarTimeViewForm::NewKalendereintrag(bool AAllDay)
{
    if (!MayEditCalendar())
        return;
    double start = FScheduler->SelectionStart();
    double finish = FScheduler->SelectionFinish();
    // Times are counted in days, so a day has 96 quarters of an hour. At 10:07 the entry runs from
    // 10:15 to 11:15; a time exactly on a quarter is kept.
    if (finish <= start || start == 0) {
        // No cells chosen: the next quarter of an hour, for an hour.
        start = std::ceil(platform::Clock::Now() * 96.0) / 96.0;
        finish = start + 1.0 / 24.0;
    }
    RunKalendereintragDialog(nullptr, start, finish, AAllDay);
}

void TCalendarTimeViewForm::EditKalendereintrag()
{
    // Checked again although the menu action is disabled in these cases, so the method can be
    // called from elsewhere too.
    TZETKalendereintrag* k = SelectedKalendereintrag();
    if (!k || !MayEditCalendar())
        return;
    RunKalendereintragDialog(k, k->Start(), k->Ende(), false);
}

void TCalendarTimeViewForm::ShowPopup(const QPoint& AGlobal)
{
    // The rights may have changed since the last selection, so the enabled states are renewed just
    // before the menu opens.
    UpdateCommands();
    // From the keyboard the menu opens at the form's top-left corner.
    FPopupMenu->popup(AGlobal == QPoint(-1, -1) ? mapToGlobal(QPoint(0, 0)) : AGlobal);
}

// Duplicates the object behind the first selected event, with the right that fits its kind.
// Supervisions and entries without an appointment leave the plan and the view as they are.
void TCalendarTimeViewForm::DuplicateSelected()
{
    if (TZETKalendereintrag* k = SelectedKalendereintrag()) {
        if (!MayEditCalendar())
            return;
        CopyKalendereintrag(k);
    } else if (TZETTermin* t = SelectedTermin()) {
        if (!MayEditLessons())
            return;
        DuplicateTermin(t);
    } else {
        return;
    }
    UpdateContent();
}

// Takes the selected lesson appointments out of the timetable with ClearSchedule. Unlike
// DeleteSelected it leaves them in their course.
void TCalendarTimeViewForm::UnscheduleSelected()
{
    if (!MayEditLessons())
        return;
    // Several events can share an appointment, so each is collected once.
    QList<TZETTermin*> termine;
    for (TSchedulerEvent* e : FScheduler->SelectedEvents())
        if (auto* p = dynamic_cast<TZETPlaneintrag*>(e->Data); p && p->Termin() && !termine.contains(p->Termin()))
            termine.append(p->Termin());
    if (termine.isEmpty())
        return;
    for (TZETTermin* t : termine)
        t->ClearSchedule();
    UpdateContent();
}

// --- Painting -------------------------------------------------------------

void TCalendarTimeViewForm::DrawContentCell(platform::TPaintCanvas* Canvas, TSchedulerContentCellDraw& Args)
{
    using namespace fCalendarTimeView_;
    QPainter& p = *Canvas->Painter();
    const double t = Args.Start;
    const double u = Args.Finish;
    // The minute at which the cell ends picks its border: a full hour gets the stronger colour. A
    // cell ending at 9:00 gives 540 % 60 = 0, one ending at 8:15 gives 495 % 60 = 15. Rounding
    // first keeps a tiny error in the fraction from turning 540 into 539.
    const int minuteU = int(std::lround(TimeOfDay(u) * 1440.0)) % 60;
    Args.BorderColor = minuteU != 0 ? AccentShadowLightColor : AccentShadowColor;
    // Tells the scheduler that the cell is painted. Set here so that it also holds for the early
    // return of a selected cell.
    Args.Done = true;
    if (Args.Selected) {
        p.fillRect(Args.Bounds, ColorToQColor(ColorOrDefault(FOptions.SchedulerColor(4), 0xFF00FF)));
        return;
    }
    TColor fill = AccentColor;
    const double tt = TimeOfDay(t);
    // A cell that ends at midnight has the time of day 0, which would lie before its start. For
    // 23:45 to 24:00 it becomes 1.0, so the range stays in order.
    const double tu = TimeOfDay(u) < 1e-9 && u > t ? 1.0 : TimeOfDay(u);
    const TZETZeitrahmen* zr = nullptr;
    if (const auto* po = DataCast<TZETPlanobjekt>(CurrentPlanobjekt()))
        zr = po->Zeitrahmen();
    // The plan's time frame steps in only when an object is shown. Without an object zr stays
    // null, and the cells get neither highlight nor line.
    if (!zr && CurrentPlanobjekt() && GetPlan() && GetPlan()->Einstellungen())
        zr = GetPlan()->Einstellungen()->Zeitrahmen();
    // Cells that meet a row of the time frame within the working time are painted lighter. The
    // 1e-9 absorbs rounding errors at the edges of the working time.
    if (t != 0 && tt >= FScheduler->WorkStart() - 1e-9 && tt <= FScheduler->WorkFinish() + 1e-9 && zr &&
        FindZeitrahmenzeileImBereich(zr, tt, tu) >= 0)
        fill = LightenColor(AccentColor, 8);
    p.fillRect(Args.Bounds, ColorToQColor(fill));
    // A dark line two pixels high marks cells whose start coincides with the start or end of a row
    // in the time frame.
    if (zr && (FindZeitrahmenzeileByStart(zr, tt) >= 0 || FindZeitrahmenzeileByEnde(zr, tt) >= 0))
        p.fillRect(QRect(Args.Bounds.left(), Args.Bounds.top(), Args.Bounds.width(), 2),
                   ColorToQColor(DarkenColor(AccentColor, 50)));
}

// Paints the header of today itself. For other days it sets just the font and the text and leaves
// the painting to the scheduler.
void TCalendarTimeViewForm::DrawDayHeader(platform::TPaintCanvas* Canvas, TSchedulerDayHeaderDraw& Args)
{
    using namespace fCalendarTimeView_;
    // A header of the month names a weekday column, not one day: the
    // scheduler paints it with the weekday (both of a compressed weekend).
    if (FScheduler->ViewType() == TSchedulerViewType::svMonth || FScheduler->ViewType() == TSchedulerViewType::svYear)
        return;
    QPainter& p = *Canvas->Painter();
    // Dates are counted in days from 30 December 1899, so day 2 is 1 January 1900.
    const QDate date = QDate(1899, 12, 30).addDays(int64_t(std::floor(Args.Date)));
    if (date == platform::Clock::CurrentDateTime().date()) {
        p.fillRect(Args.Bounds, ColorToQColor(ColorOrDefault(FOptions.SchedulerColor(5), 0x8FCCFF)));
        p.fillRect(QRect(Args.Bounds.right(), Args.Bounds.top(), 1, Args.Bounds.height()),
                   ColorToQColor(AccentShadowColor));
        Args.Done = true;
    }
    // Set before the metrics are taken, so the text is measured in the font it is drawn with.
    Canvas->SetFont(OptionFont(FOptions.SchedulerFontName, FOptions.SchedulerFontSize, FOptions.SchedulerFontStyle));
    // The long form where it fits; a narrow column (a compressed weekend)
    // gets a shorter one rather than a cut-off text.
    const QLocale german(QLocale::German, QLocale::Germany);
    const QFontMetrics metrics(Canvas->Font());
    // Tries the formats from long to short and keeps the first that fits, with 4 pixels to spare:
    // a column 60 wide takes text up to 56. If none fits, the last one, the bare day number,
    // remains in Args.Text.
    for (const char* format : {"dddd, d. MMMM", "ddd, d.M.", "d."}) {
        Args.Text = german.toString(date, QString::fromLatin1(format));
        if (metrics.horizontalAdvance(Args.Text) <= Args.Bounds.width() - 4)
            break;
    }
    // Done is set above for today, whose background is already painted; the text has to follow
    // here, since the scheduler will not add it.
    if (Args.Done && Args.Bounds.width() > 2)
        DrawText(Canvas, Args.Text, Args.Bounds.adjusted(1, 1, -1, -1), TAlignment::taCenter, TTextLayout::tlCenter,
                 clBlack);
}

// Paints an event in layers: background, title band, body text, symbols, time strip and frame. The
// order matters, because each layer may cover part of the one before.
void TCalendarTimeViewForm::DrawEvent(platform::TPaintCanvas* Canvas, TSchedulerEventDraw& Args)
{
    using namespace fCalendarTimeView_;
    QPainter& p = *Canvas->Painter();
    const TSchedulerEvent* e = Args.Info->Event;
    const QRect bounds = Args.Info->Bounds;
    // One pixel smaller on each side, which leaves room for the frame.
    const QRect r = bounds.adjusted(1, 1, -1, -1);
    const TColor label = e->LabelColor;
    const TColor band = e->CC;
    // Background.
    if (!FOptions.SchedulerUseLessonGradient)
        p.fillRect(r, ColorToQColor(label));
    else if (label == 0xFFFFFF)
        DrawGradient(Canvas, ToTRect(r), 0xFFFFFF, AccentShadowColor, TMarletGradientStyle::gsLinearV, -90, 0);
    else
        DrawGradient(Canvas, ToTRect(r), label, ShadowColor(label, -50), TMarletGradientStyle::gsLinearV, -40, 0);

    // Texts by what stands behind the event.
    QString title;
    QString body;
    if (dynamic_cast<const TZETAufsicht*>(e->Data)) {
        body = e->Caption;
    } else if (dynamic_cast<const TZETPlaneintrag*>(e->Data)) {
        // Splits at the last bar, as AddPlaneintragEvent put the change text in front. Without a
        // bar the whole caption is body text and no title band is drawn.
        const qsizetype bar = e->Caption.lastIndexOf(QLatin1Char('|'));
        if (bar >= 0) {
            title = e->Caption.left(bar);
            body = e->Caption.mid(bar + 1);
        } else {
            body = e->Caption;
        }
        body = Join({body.trimmed(), e->Location, e->Message});
        title = title.trimmed();
        body = body.trimmed();
    } else {
        // Calendar entries show the message before the location, plan entries the other way round.
        body = Join({e->Caption, e->Message, e->Location});
    }

    // Measured once and then kept. Whoever changes the caption font has to set FLineHeight back to
    // 0, or bands and texts keep the old height.
    if (FLineHeight <= 0) {
        QFontMetrics fm(OptionFont(FOptions.CaptionFontName, FOptions.CaptionFontSize, FOptions.CaptionFontStyle));
        FLineHeight = fm.height();
    }
    const int h = FLineHeight;
    // Leaves before Done is set, so the background painted so far remains and the scheduler adds
    // the rest.
    if (h > bounds.height() || bounds.width() <= 11)
        return;   // too small: the scheduler paints it over the background

    const TColor titleColor = GetContrastTextColor(band, clBlack);
    if (!title.isEmpty()) {
        // The corners are inclusive, so the band is h + 5 pixels high: 19 for a line height of 14.
        // Without a message it is trimmed by two pixels above and below, to 15.
        QRect b(QPoint(bounds.left(), bounds.top() - 1), QPoint(bounds.right(), bounds.top() + h + 3));
        const bool showsMessage = !e->Message.isEmpty();
        if (showsMessage) {
            p.fillRect(b, ColorToQColor(ColorOrDefault(band, label)));
        } else {
            b.adjust(0, 2, 0, -2);
            if (FOptions.SchedulerUseLessonGradient)
                DrawGradient(Canvas, ToTRect(b), band, ShadowColor(band, -50), TMarletGradientStyle::gsLinearV, -80, 0);
            else
                p.fillRect(b, ColorToQColor(ColorOrDefault(band, label)));
        }
        Canvas->SetFont(OptionFont(FOptions.CaptionFontName, FOptions.CaptionFontSize, FOptions.CaptionFontStyle));
        // Starts to the right of the time strip and leaves 12 pixels free at the right edge, where
        // the symbols go.
        DrawText(Canvas, title, b.adjusted(Args.TimeAreaWidth + 2, 0, -12, 0), TAlignment::taLeftJustify,
                 TTextLayout::tlTop, titleColor);
    }
    Canvas->SetFont(OptionFont(FOptions.SchedulerFontName, FOptions.SchedulerFontSize, FOptions.SchedulerFontStyle));
    const TColor bodyColor = FOptions.SchedulerUseTextComplementColor ? GetContrastTextColor(label, clBlack) : clBlack;
    if (!body.isEmpty()) {
        // With a title the body begins below the band, at h + 2 from the top (16 for a line height
        // of 14), otherwise one pixel from the top.
        QRect b(QPoint(bounds.left() + Args.TimeAreaWidth + 2, title.isEmpty() ? bounds.top() + 1 : bounds.top() + h + 2),
                QPoint(bounds.right(), bounds.bottom() - 2));
        // In a low event the band can use up the height; then there is no room for a body.
        if (b.height() > 0)
            DrawText(Canvas, body, b, TAlignment::taLeftJustify, TTextLayout::tlTop, bodyColor);
    }
    // Appointment symbols from the event image list: blocked (1),
    // restricted weeks (6), single (7), fixed (4), stacked downwards.
    if (const auto* pe = dynamic_cast<const TZETPlaneintrag*>(e->Data); pe && pe->Termin()) {
        // Symbols 6 and 7 exclude each other: the first needs a recurring appointment, the second
        // one that does not recur.
        const TZETTermin* t = pe->Termin();
        QList<int32_t> symbols;
        if (!t->BlockID().isEmpty())
            symbols << 1;
        if (t->Reoccur() && GetPlan() && !IstAlleWochen(GetPlan(), t->Weeks()))
            symbols << 6;
        if (!t->Reoccur())
            symbols << 7;
        if (t->Attribute() & 1)   // tmFix, the first member of the set
            symbols << 4;
        // The symbols fill places 12 pixels apart from the top down, without gaps for those that
        // do not apply. An appointment that is blocked and fixed shows 1 at top + 1 and 4 at top +
        // 13. An index beyond the image list is skipped.
        if (const std::vector<QImage>* images = FScheduler->EventImages())
            for (int n = 0; n < symbols.size(); ++n)
                if (symbols[n] < int(images->size()))
                    p.drawImage(QPoint(bounds.right() - 13, bounds.top() + 1 + 12 * n), (*images)[symbols[n]]);
    }
    // The event-time strip and the frame.
    if (Args.TimeAreaWidth > 0) {
        const QRect strip(bounds.left(), bounds.top(), Args.TimeAreaWidth, bounds.height());
        p.fillRect(strip, ColorToQColor(BusyColor));
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::NoBrush);
        // QPainter draws an outline one pixel beyond the rectangle's width and height, so it is
        // reduced by one to stay inside the strip.
        p.drawRect(strip.adjusted(0, 0, -1, -1));
    }
    p.setBrush(Qt::NoBrush);
    // A selected event has a thicker frame in the colour DrawContentCell gives selected cells,
    // others a thin one in a darker shade of their label. Drawn last, it lies on top of band and
    // strip.
    if (Args.Selected)
        p.setPen(QPen(ColorToQColor(ColorOrDefault(FOptions.SchedulerColor(4), 0xFF00FF)), 2));
    else
        p.setPen(QPen(ColorToQColor(ShadowColor(label, -50)), 1));
    p.drawRect(bounds.adjusted(0, 0, -1, -1));
    // Reached only when everything is painted, so the scheduler adds nothing of its own.
    Args.Done = true;
}
