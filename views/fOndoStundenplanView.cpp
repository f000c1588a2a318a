// The viewer edition's timetable screen: header sizes by screen mode,
// gestures and zoom, the return timer, and the editing commands the user's
// rights on the plan server allow.
#include "views/fOndoStundenplanView.h"

#include "controls/MarletButton.h"
#include "controls/MarletCommands.h"
#include "controls/MarletDxRibbonForm.h"
#include "controls/MarletPanels.h"
#include "controls/SchedGrd2.h"
#include "controls/uColors.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten_Aenderungen.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Fehlzeiten.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlaneintraege_Aenderungen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Fehlzeitvertretungen.h"
#include "remote/uEmailUtils.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"
#include "views/fAuswaehlenDialog.h"
#include "views/fFehlzeitDialog.h"
#include "views/fRaumbuchungDialog.h"
#include "views/fSendMessageDialog.h"
#include "views/fTerminRessourcenDialog.h"
#include "views/fZusatzunterrichtDialog.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uScheduler.h"

#include <QAction>
#include <QGestureEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPinchGesture>
#include <QSwipeGesture>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace fOndoStundenplanView_ {

// These captions label the entries CreateOndoControls adds to the pop-up menu. The ribbon runs the
// same handlers through BindRibbonCommands.
MARLET_RESOURCESTRING(SOndoRaumAendern, "Raum ändern...");
MARLET_RESOURCESTRING(SOndoRessourcenBuchen, "Ressourcen buchen...");
MARLET_RESOURCESTRING(SOndoNeueRaumbuchung, "Neue Raumbuchung...");
MARLET_RESOURCESTRING(SOndoNeuerZusatzunterricht, "Neuer Zusatzunterricht...");
MARLET_RESOURCESTRING(SOndoNeueFehlzeit, "Neue Fehlzeit...");
MARLET_RESOURCESTRING(SOndoEintragBearbeiten, "Eintrag bearbeiten");
MARLET_RESOURCESTRING(SOndoEintragLoeschen, "Eintrag löschen");
MARLET_RESOURCESTRING(SOndoBestaetigen, "Bestätigen");
// The texts about something still missing serve UpdateCommands as the reason a command stays
// disabled while its dialog hook is empty. SOndoKeinRecht takes their place when the hook exists
// but the user lacks the right.
MARLET_RESOURCESTRING(SOndoNoRaumbuchungDialog, "Der Dialog \"Raumbuchung\" fehlt noch.");
MARLET_RESOURCESTRING(SOndoNoZusatzunterrichtDialog, "Der Dialog \"Zusatzunterricht\" fehlt noch.");
MARLET_RESOURCESTRING(SOndoNoFehlzeitDialog, "Der Dialog \"Fehlzeit\" fehlt noch.");
MARLET_RESOURCESTRING(SOndoNoEditDialogs, "Die Dialoge zum Bearbeiten fehlen noch.");
MARLET_RESOURCESTRING(SOndoNoMail, "Das Senden von E-Mails fehlt noch.");
MARLET_RESOURCESTRING(SOndoNoMessages, "Mitteilungen und SMS fehlen noch.");
MARLET_RESOURCESTRING(SOndoKeinRecht, "Sie haben keine Berechtigung diese Funktion auszuführen.");
// EintragLoeschen puts these questions through Bestaetigen before it removes anything from the
// plan.
MARLET_RESOURCESTRING(SOndoRaumaenderungLoeschen, "Wollen Sie diese Raumänderung wirklich löschen?");
MARLET_RESOURCESTRING(SOndoRaumbuchungLoeschen, "Wollen Sie diese Raumbuchung wirklich löschen?");
MARLET_RESOURCESTRING(SOndoZusatzunterrichtLoeschen, "Wollen Sie diesen Zusatzunterricht wirklich löschen?");
MARLET_RESOURCESTRING(SOndoFehlzeitLoeschen, "Wollen Sie diese Fehlzeiten wirklich löschen?");

// These are policy names for HasRight. The rooms policy is asked in two ways: CanEditRooms accepts
// level 4 alone, while CanEditEntry also accepts levels 2 and 3 for the user's own entries.
const QString OndoEditRooms = QStringLiteral("TesmarOndo.EditRooms");
const QString OndoEditAdditionalLessons = QStringLiteral("TesmarOndo.EditAdditionalLessons");
const QString OndoEditAbsences = QStringLiteral("TesmarOndo.EditAbsences");

// The constructor sets this to the newest screen. It owns nothing, and the destructor clears it
// only if it still points to the screen being destroyed.
TOndoStundenplanViewForm* gOndoInstance = nullptr;
// Both published pointers are borrowed. PrepareView sets them together from the view info, so they
// must not be used after that screen is gone.
TZETStammobjektliste* gOndoPublishedListe = nullptr;
TZETStammobjekt* gOndoPublishedObjekt = nullptr;

// The ribbon commands the screen serves, by the main window's names.
constexpr const char* OndoCmdRessourcen = "RessourcenBuchenCommand";
constexpr const char* OndoCmdRaumbuchung = "RaumbuchungCommand";
constexpr const char* OndoCmdRaumAendern = "RaumAendernCommand";
constexpr const char* OndoCmdZusatzunterricht = "NeuerZusatzunterrichtCommand";
constexpr const char* OndoCmdFehlzeit = "NeueFehlzeitCommand";
constexpr const char* OndoCmdLoeschen = "LoeschenCommand";
constexpr const char* OndoCmdBearbeiten = "BearbeitenCommand";
constexpr const char* OndoCmdNeu = "NeuCommand";
constexpr const char* OndoCmdEmail = "SendEmailCommand";

// The three-level pattern of the rights: own (2), own teams (3), all (4).
bool OndoRechtStufen(const QString& APolicy, bool AEigenes, bool AEigeneTeams)
{
    // Each level is asked separately and the lower ones count only for matching objects. With
    // AEigenes false and AEigeneTeams true, level 2 is never asked and either level 3 or level 4
    // is enough; with both false only level 4 helps.
    return (AEigenes && HasRight(APolicy, 2)) || (AEigeneTeams && HasRight(APolicy, 3)) || HasRight(APolicy, 4);
}

void OndoSetFontSize(QWidget* AWidget, int APointSize)
{
    // Changing a copy of the widget's own font keeps its family and weight. The size must be above
    // zero, as QFont requires.
    QFont f = AWidget->font();
    f.setPointSize(APointSize);
    AWidget->setFont(f);
}

bool OndoIstLehrerOderKlasse(const TZETStammobjekt* AObject)
{
    // A null object fails both casts and yields false, so callers may pass the displayed object
    // without testing it first.
    return dynamic_cast<const TZETLehrer*>(AObject) || dynamic_cast<const TZETKlasse*>(AObject);
}

void OndoSetCommandVisible(const char* AName, bool AVisible)
{
    TCommandRegistry* commands = MainCommands();
    // Without a registry, or with a name it does not know, nothing happens. The callers can
    // therefore list commands without checking that each one exists.
    if (commands && commands->Find(QString::fromLatin1(AName)))
        commands->SetVisible(QString::fromLatin1(AName), AVisible);
}

bool OndoCommandVisible(const char* AName, bool ADefault)
{
    TCommandRegistry* commands = MainCommands();
    QAction* action = commands ? commands->Find(QString::fromLatin1(AName)) : nullptr;
    // ADefault answers when there is no registry or no such command, so the pop-up menu can follow
    // a ribbon command even when there is no ribbon to ask.
    return action ? action->isVisible() : ADefault;
}

} // namespace fOndoStundenplanView_

// ---------------------------------------------------------------------------
// Creation and destruction

TOndoStundenplanViewForm::THost& TOndoStundenplanViewForm::Host()
{
    // One host record is shared by every instance of the screen and lives until the program ends.
    // Its hooks may be empty, so each one is tested before it is called.
    static THost host;
    return host;
}

TOndoStundenplanViewForm::TDialogs& TOndoStundenplanViewForm::Dialogs()
{
    // The defaults are filled in once, on first use. As a reference is returned, a caller can
    // replace or empty a hook later, and UpdateCommands sees the change the next time it runs.
    static TDialogs dialogs = DefaultDialogs();
    return dialogs;
}

TOndoStundenplanViewForm::TDialogs TOndoStundenplanViewForm::DefaultDialogs()
{
    TDialogs d;
    d.Auswaehlen = &ExecuteAuswaehlenDialog;
    d.TerminRessourcen = &ExecuteTerminRessourcenDialog;
    d.Raumbuchung = &ExecuteRaumbuchungDialog;
    d.Zusatzunterricht = &ExecuteZusatzunterrichtDialog;
    d.Fehlzeit = &ExecuteFehlzeitDialog;
    // The mail program and the message dialog.
    d.MailTermin = [](TZETTermin* ATermin) { MailTermin(ATermin); };
    d.SendMessage = [](TZETStammobjekt* AObject) { ExecuteSendMessageDialog(AObject); };
    return d;
}

// The base constructor has to finish first, because CreateOndoControls already uses the scheduler
// and the pop-up menu. Fonts come last, since they build on the grid font set just before.
TOndoStundenplanViewForm::TOndoStundenplanViewForm(QWidget* AOwner) : TStundenplanViewForm(AOwner)
{
    using namespace fOndoStundenplanView_;
    setObjectName(QStringLiteral("OndoStundenplanViewForm"));
    gOndoInstance = this;
    CreateOndoControls();
    // The base creation is done; this screen neither drags nor shows the
    // grid's data buttons.
    Scheduler()->SetShowDataButtons(false);
    Scheduler()->SetAllowDragging(false);
    FFontSizeFactor = 1.0;
    TTesmarOptions* options = GetOptions();
    // The options hold the view info that SaveViewState stored, so a new screen starts from the
    // object shown last. The view is then forced to the schedule, whatever was stored, and the
    // references are resolved after the assignment.
    if (options->ViewInfo1())
        ViewInfo()->AssignKept(options->ViewInfo1());
    ViewInfo()->SetView(TZETReferenceView::vSchedule);
    ViewInfo()->ResolveReferences();
    QFont font = Scheduler()->GridFont();
    // QFont accepts only sizes above zero, so a stored size of 0 becomes 1.
    font.setPointSize(std::max(1, int(options->SchedulerFontSize())));
    Scheduler()->SetGridFont(font);
    ApplySkin();
    // ApplyFonts reads the grid font's size as the base for zooming, so the grid font must already
    // have the size from the options.
    ApplyFonts();
}

TOndoStundenplanViewForm::~TOndoStundenplanViewForm()
{
    using namespace fOndoStundenplanView_;
    // The timer is stopped before the state is saved, and both happen while the base part with its
    // view info and scheduler still exists.
    StopBackTimer();
    SaveViewState();
    // If a newer screen was created before this one is destroyed, the globals belong to that newer
    // screen and must stay as they are.
    if (gOndoInstance == this) {
        gOndoInstance = nullptr;
        // The published list belongs to this screen's view info.
        gOndoPublishedListe = nullptr;
        gOndoPublishedObjekt = nullptr;
    }
}

TOndoStundenplanViewForm* TOndoStundenplanViewForm::Instance()
{
    return fOndoStundenplanView_::gOndoInstance;
}

// The result is null until PrepareView has run and again once the current screen is destroyed.
// Callers should fetch it anew rather than keep it.
TZETStammobjektliste* TOndoStundenplanViewForm::PublishedPlanobjektListe()
{
    return fOndoStundenplanView_::gOndoPublishedListe;
}

TZETStammobjekt* TOndoStundenplanViewForm::PublishedPlanobjekt()
{
    return fOndoStundenplanView_::gOndoPublishedObjekt;
}

void TOndoStundenplanViewForm::CreateOndoControls()
{
    using namespace fOndoStundenplanView_;
    // The form is the timer's parent and deletes it, so the destructor only has to stop it.
    FBackTimer = new QTimer(this);
    FBackTimer->setObjectName(QStringLiteral("BackTimer"));
    // Ten seconds is only the initial value; RestartBackTimer sets the interval from the options
    // before it starts the timer.
    FBackTimer->setInterval(10000);
    connect(FBackTimer, &QTimer::timeout, this, [this] { BackTimerTimer(); });

    // Swipes switch weeks and plans; pinching zooms.
    grabGesture(Qt::SwipeGesture);
    grabGesture(Qt::PinchGesture);
    grabGesture(Qt::PanGesture);
    grabGesture(Qt::TapAndHoldGesture);
    // The filter lets the form see mouse presses that go to the grid, which eventFilter takes as a
    // sign that somebody is using the screen.
    Scheduler()->installEventFilter(this);

    QMenu* menu = PopupMenu();
    // The helper adds one menu entry, connects it to a member function of this form and returns
    // the action, so that UpdateCommands can later enable, hide or explain it.
    auto item = [this, menu](const platform::ResString& ACaption, void (TOndoStundenplanViewForm::*AHandler)(),
                             const QKeySequence& AKey = QKeySequence()) {
        QAction* action = menu->addAction(platform::ResStr(ACaption));
        // An action with a key is added to the form as well as to the menu. The shortcut context
        // refers to the widgets that hold the action, so otherwise the key would not work from the
        // form and its children while the menu is closed.
        if (!AKey.isEmpty()) {
            action->setShortcut(AKey);
            action->setShortcutContext(Qt::WidgetWithChildrenShortcut);
            addAction(action);
        }
        connect(action, &QAction::triggered, this, [this, AHandler] { (this->*AHandler)(); });
        return action;
    };
    menu->addSeparator();
    FRaumAendernPopUpCommand = item(SOndoRaumAendern, &TOndoStundenplanViewForm::RaumAendern);
    FRessourcenPopUpCommand = item(SOndoRessourcenBuchen, &TOndoStundenplanViewForm::RessourcenBuchen);
    menu->addSeparator();
    // F9 obeys the same rules as the menu entry, because Qt does not trigger the shortcut of a
    // disabled action.
    FRaumbuchungPopupCommand =
        item(SOndoNeueRaumbuchung, &TOndoStundenplanViewForm::NeueRaumbuchung, QKeySequence(Qt::Key_F9));
    FNeuerZusatzunterrichtPopUpCommand =
        item(SOndoNeuerZusatzunterricht, &TOndoStundenplanViewForm::NeuerZusatzunterricht);
    FNeueFehlzeitPopupCommand = item(SOndoNeueFehlzeit, &TOndoStundenplanViewForm::NeueFehlzeit);
    menu->addSeparator();
    FBearbeitenPopUpCommand = item(SOndoEintragBearbeiten, &TOndoStundenplanViewForm::EintragBearbeiten);
    FLoeschenPopUpCommand = item(SOndoEintragLoeschen, &TOndoStundenplanViewForm::EintragLoeschen);
    menu->addSeparator();
}

// ---------------------------------------------------------------------------
// Mode, header and fonts

TZETScreenMode TOndoStundenplanViewForm::ScreenMode() const
{
    const THost& host = Host();
    // Without a mode hook the screen behaves as in standard mode, with the normal header and no
    // return timer.
    return host.Mode ? host.Mode() : TZETScreenMode::smStandard;
}

// The object to show is settled here before the base class draws it. RefreshContent and the first
// showEvent therefore call this ahead of the base method.
void TOndoStundenplanViewForm::PrepareView()
{
    using namespace fOndoStundenplanView_;
    TTesmarOptions* options = GetOptions();
    ViewInfo()->ResolveReferences();
    // The stored view is taken only when the screen has no plan object of its own, so a choice
    // already made is not overwritten. The new references must be resolved before they are
    // published below.
    if (!ViewInfo()->Planobjekt() && options->ViewInfo1()) {
        ViewInfo()->AssignKept(options->ViewInfo1());
        ViewInfo()->SetView(TZETReferenceView::vSchedule);
        ViewInfo()->ResolveReferences();
    }
    // Published after the fallback above, so that readers of the two globals get the object the
    // screen will really show.
    gOndoPublishedListe = ViewInfo()->StammobjektListe();
    gOndoPublishedObjekt = ViewInfo()->Planobjekt();
    ResolveSelection();
    const TZETScreenMode mode = ScreenMode();
    // The tabs need all four conditions: the option is on, teacher schedules are not barred, the
    // object is not a TZETAufsichtsbereich and the mode is not student. Failing one of them is
    // enough to switch the tabs off.
    SetSchedulerTabs(options->SchedulerTabs() && !options->NoTeacherSchedule()
                     && !dynamic_cast<TZETAufsichtsbereich*>(Stammobjekt()) && mode != TZETScreenMode::smStudent);
    ApplyHeaderByMode();
}

// Only public display and touch screen get the large header here; kiosk, student and standard
// modes take the normal one. It sets fixed values rather than adjusting the present ones, so it
// can be called before and after the base update.
void TOndoStundenplanViewForm::ApplyHeaderByMode()
{
    const TZETScreenMode mode = ScreenMode();
    if (mode == TZETScreenMode::smPublicDisplay || mode == TZETScreenMode::smTouchScreen)
        ApplyLargeHeader();
    else
        ApplyNormalHeader();
    // Nobody works at a public display: no focus frame on a cell and no
    // zoom buttons, which only a mouse could use.
    const bool desk = mode != TZETScreenMode::smPublicDisplay;
    Scheduler()->SetFocusVisible(desk);
    Scheduler()->SetShowSizeButtons(desk);
}

void TOndoStundenplanViewForm::ApplyNormalHeader()
{
    using namespace fOndoStundenplanView_;
    const TTesmarOptions* options = GetOptions();
    // Resetting the factor undoes what ApplyLargeHeader set. Otherwise ApplyFonts would go on
    // enlarging the grid's header fonts in the normal mode.
    FFontSizeFactor = 1.0;
    QFont font = Scheduler()->GridFont();
    font.setPointSize(std::max(1, int(options->SchedulerFontSize())));
    Scheduler()->SetGridFont(font);
    HeaderPanel()->setContentsMargins(0, 0, 0, 0);
    HeaderPanel()->setFixedHeight(32);
    OndoSetFontSize(HeaderButton(), 12);
    OndoSetFontSize(TodaysWeekButton(), 9);
    TodaysWeekButton()->setMinimumWidth(150);
    OndoSetFontSize(GruppenLabel(), 9);
    GruppenLabel()->setMinimumWidth(0);
    // The casts give the list one common element type, which the loop needs because the buttons
    // are handled as plain widgets.
    for (QWidget* button : {static_cast<QWidget*>(PrevDataCommand()), static_cast<QWidget*>(NextDataCommand()),
                            static_cast<QWidget*>(PrevWeekCommand()), static_cast<QWidget*>(NextWeekCommand())}) {
        button->setFixedWidth(24);
        button->setVisible(true);
    }
    // Each panel holds two buttons of 24 pixels, hence 48. Both numbers have to change together.
    LeftButtonPanel()->setFixedWidth(48);
    WeekButtonsPanel()->setFixedWidth(48);
    // The parts are shown before UpdateHeader runs, because that call has the last word on what
    // fits the width. In the other order, parts it had given up would appear again.
    GruppenLabel()->setVisible(true);
    // Which parts the normal header keeps follows the screen's width.
    UpdateHeader();
}

void TOndoStundenplanViewForm::ApplyLargeHeader()
{
    using namespace fOndoStundenplanView_;
    const TTesmarOptions* options = GetOptions();
    const TZETScreenMode mode = ScreenMode();
    // The factor is stored before any font is set, since ApplyFonts uses it later for the event,
    // time and title fonts.
    FFontSizeFactor = options->FontSizeFactor();
    QFont font = Scheduler()->GridFont();
    // The product is rounded, not cut off: a factor of 1.5 and a size of 9 give 13.5 and so 14
    // points. The lower limit of 1 keeps the size valid for QFont.
    font.setPointSize(std::max(1, int(std::lround(FFontSizeFactor * options->SchedulerFontSize()))));
    Scheduler()->SetGridFont(font);
    const bool mainHeader = Host().MainHeaderVisible && Host().MainHeaderVisible();
    // The margin is used only while the main window shows no header of its own; a missing hook
    // counts as no header. Of the 64 pixels of height, 8 above and 8 below then leave 48 for the
    // contents.
    const int margin = mainHeader ? 0 : 8;
    HeaderPanel()->setContentsMargins(margin, margin, margin, margin);
    HeaderPanel()->setFixedHeight(64);
    OndoSetFontSize(HeaderButton(), 18);
    OndoSetFontSize(TodaysWeekButton(), 14);
    TodaysWeekButton()->setMinimumWidth(2 * 150);
    OndoSetFontSize(GruppenLabel(), 14);
    GruppenLabel()->setMinimumWidth(2 * 75);
    // Only the touch screen gets wide buttons, two of 96 pixels to a panel of 192. A public
    // display needs no widths because its panels are hidden below.
    if (mode == TZETScreenMode::smTouchScreen) {
        for (QWidget* button :
             {static_cast<QWidget*>(PrevDataCommand()), static_cast<QWidget*>(NextDataCommand()),
              static_cast<QWidget*>(PrevWeekCommand()), static_cast<QWidget*>(NextWeekCommand())})
            button->setFixedWidth(96);
        LeftButtonPanel()->setFixedWidth(192);
        WeekButtonsPanel()->setFixedWidth(192);
    }
    // The object and week buttons serve only screens that take input.
    const bool interactive = mode == TZETScreenMode::smKiosk || mode == TZETScreenMode::smTouchScreen;
    LeftButtonPanel()->setVisible(interactive);
    WeekButtonsPanel()->setVisible(interactive);
    TodaysWeekButton()->setVisible(interactive);
    // The cast gives null if the header has another kind of layout. The alignment is then skipped,
    // while sizes and visibility still apply.
    if (auto* layout = qobject_cast<QHBoxLayout*>(HeaderPanel()->layout())) {
        layout->setAlignment(TodaysWeekButton(), Qt::AlignRight);
        layout->setAlignment(WeekButtonsPanel(), Qt::AlignRight);
    }
}

// The argument alone picks the header, so every mode but standard gets the large one. Inside
// ApplyLargeHeader, button widths and visibility still follow ScreenMode() and not this argument.
void TOndoStundenplanViewForm::FullScreen(TZETScreenMode AValue)
{
    if (AValue != TZETScreenMode::smStandard)
        ApplyLargeHeader();
    else
        ApplyNormalHeader();
}

void TOndoStundenplanViewForm::SetCaption(const QString& AValue)
{
    HeaderButton()->SetCaption(AValue);
}

QString TOndoStundenplanViewForm::Caption() const
{
    return HeaderButton()->Caption();
}

void TOndoStundenplanViewForm::ApplySkin()
{
    TStundenplanViewForm::ApplySkin();
    // The options store the skin as an index while the grid takes a name. The grid is given its
    // skin after the base class, so this setting is the one that lasts.
    Scheduler()->SetSkinName(GetSkinNameByIndex(GetOptions()->Skin()));
    ApplyTabControlSkin();
}

void TOndoStundenplanViewForm::ApplyFonts()
{
    TStundenplanViewForm::ApplyFonts();
    const TTesmarOptions* options = GetOptions();
    TScheduleGrid2* grid = Scheduler();
    grid->SetShowDataButtons(false);
    // This size is the zero point of the zoom: SetZoom adds its share to it, and the grid is told
    // the same value as its default.
    FDefaultFontSize = grid->GridFont().pointSize();
    grid->SetDefaultFontSize(FDefaultFontSize);
    // Sizes are computed from the options and not from the font's present size, so repeated calls
    // do not add up. With a factor of 1.5, a size of 8 becomes 12 each time.
    auto scaled = [this](const QFont& AFont, int32_t ASize) {
        QFont f = AFont;
        f.setPointSize(std::max(1, int(std::lround(ASize * FFontSizeFactor))));
        return f;
    };
    grid->SetEventHeaderFont(scaled(grid->EventHeaderFont(), options->CaptionFontSize()));
    grid->SetLeftHeaderFont(scaled(grid->LeftHeaderFont(), options->TimeFontSize()));
    grid->SetTopHeaderFont(scaled(grid->TopHeaderFont(), options->TitleFontSize()));
    // The adapter may be absent, and then only the fonts are set. These flags are fixed for this
    // screen and do not come from the options; each call writes them again, so a value set
    // elsewhere lasts only until the next one.
    if (TZETSchedulerView* adapter = SchedulerView()) {
        adapter->PublicOnly = true;
        adapter->MitAenderungen = true;
        adapter->ShowAbsences = false;
        adapter->ShowTimeConflicts = false;
        adapter->ShowWayConflicts = false;
        adapter->ShowMovableLessons = false;
        adapter->ShowCorrespondingLessons = false;
        adapter->ViewPassendePositionen = false;
    }
}

// Zooming counts as use of the screen, so the return timer starts over with its full interval once
// the font is set.
void TOndoStundenplanViewForm::SetZoom(int32_t AValue)
{
    StopBackTimer();
    TScheduleGrid2* grid = Scheduler();
    QFont font = grid->GridFont();
    // AValue is a percentage of the grid's font range, added to the default size. With a range of
    // 6 to 16 and a default of 9, a zoom of 50 gives 14 and -50 gives 4; -100 would give -1 and is
    // raised to 1 below. Starting from the default keeps successive zooms from adding up.
    const double size = AValue * double(grid->MaxFontSize() - grid->MinFontSize()) / 100.0 + FDefaultFontSize;
    font.setPointSize(std::max(1, int(std::lround(size))));
    grid->SetGridFont(font);
    RestartBackTimer();
}

// ---------------------------------------------------------------------------
// Content

void TOndoStundenplanViewForm::PublishSelection()
{
    TStundenplanViewForm::PublishSelection();
    // The state is saved after the base class has published, so that the options receive the new
    // selection and not the previous one.
    SaveViewState();
}

// Besides the object and the week, this makes the timetable the start view. It runs on every
// published selection and once more in the destructor, and the constructor reads the stored view
// info back.
void TOndoStundenplanViewForm::SaveViewState()
{
    TTesmarOptions* options = GetOptions();
    options->SetStartView(TZETStartView::vStundenplan);
    options->SetOndoStartView(TZETOndoStartView::svStundenplan);
    // The contents are copied into the options' own object, which therefore outlives this screen's
    // view info. Without such an object only the start views and the week are kept.
    if (options->ViewInfo1())
        options->ViewInfo1()->Assign(ViewInfo());
    options->SetViewWeekIndex(SelWeekIndex());
}

void TOndoStundenplanViewForm::UpdateContent(QObject* Sender)
{
    // The timer rests during the rebuild and gets its full interval at the end, so a slow update
    // does not shorten the time left to the user.
    StopBackTimer();
    ApplyHeaderByMode();
    TStundenplanViewForm::UpdateContent(Sender);
    // The base header decides by width; the screen's header by mode.
    ApplyHeaderByMode();
    SynchronizeRibbon();
    // The command states depend on the selected entry, object and week, which the base update may
    // have changed, so they are worked out after it.
    UpdateCommands();
    RestartBackTimer();
}

void TOndoStundenplanViewForm::RefreshContent()
{
    // The object has to be settled first, because the base class draws what the view info holds.
    PrepareView();
    TStundenplanViewForm::RefreshContent();
    ApplyHeaderByMode();
    UpdateCommands();
}

void TOndoStundenplanViewForm::Stundenplan()
{
    // The change is wrapped in a function so that the host can run it inside its own update lock;
    // without that hook it runs directly. The option and the layout are set before RefreshContent
    // so that the rebuild already uses both.
    auto work = [this] {
        GetOptions()->SetViewStundenplan(TZETViewStundenplan::vspEinPlan);
        SetLayout(TScheduleGridLayout::loWeek);
        RefreshContent();
    };
    if (Host().LockUpdate)
        Host().LockUpdate(work);
    else
        work();
}

void TOndoStundenplanViewForm::Uebersichtsplan()
{
    // The counterpart of Stundenplan: option and layout must be switched as a pair, here to the
    // overview with its resource layout.
    auto work = [this] {
        GetOptions()->SetViewStundenplan(TZETViewStundenplan::vspUebersichtsplan);
        SetLayout(TScheduleGridLayout::loRessources);
        RefreshContent();
    };
    if (Host().LockUpdate)
        Host().LockUpdate(work);
    else
        work();
}

void TOndoStundenplanViewForm::ShowTermindetails()
{
    // Nothing may be selected, in which case the base class handles the call. A room booking goes
    // to EintragBearbeiten, which opens its dialog even without the right to edit and tells the
    // dialog so.
    const TZETPlaneintrag* entry = SelPlaneintrag();
    if (entry && IstZusatzunterrichtOhneFach(entry->Aenderung())) {
        // A room booking opens for editing.
        EintragBearbeiten();
        return;
    }
    TStundenplanViewForm::ShowTermindetails();
}

// ---------------------------------------------------------------------------
// Ribbon

void TOndoStundenplanViewForm::SynchronizeRibbon()
{
    TStundenplanViewForm::SynchronizeRibbon();
    if (Host().ShowScheduleNavigation)
        Host().ShowScheduleNavigation();
    TCommandRegistry* commands = MainCommands();
    if (!commands)
        return;
    // A tab the ribbon does not have gives a negative index and is passed over.
    for (const char* tab : {"StartRibbonTab", "CalendarRibbonTab"})
        if (commands->FindTab(QString::fromLatin1(tab)) >= 0)
            commands->SetTabVisible(QString::fromLatin1(tab), false);
    if (commands->FindTab(QStringLiteral("StundenplanRibbonTab")) >= 0) {
        commands->SetTabVisible(QStringLiteral("StundenplanRibbonTab"), true);
        // The tab is made visible before it is activated, and its index is looked up at that
        // moment instead of being stored.
        if (commands->Ribbon())
            commands->Ribbon()->SetActiveTab(commands->FindTab(QStringLiteral("StundenplanRibbonTab")));
    }
}

void TOndoStundenplanViewForm::BindRibbonCommands()
{
    using namespace fOndoStundenplanView_;
    // The main window opens the options itself: a handler here as well
    // would open them a second time after the first closes.
    BindCommand("OptionenCommand", nullptr);
    BindCommand(OndoCmdRessourcen, [this] { RessourcenBuchen(); });
    BindCommand("StundenplanEinPlanCommand", [this] { Stundenplan(); });
    BindCommand("StundenplanUebersichtsplanCommand", [this] { Uebersichtsplan(); });
    BindCommand(OndoCmdEmail, [this] {
        // Hook and selection are tested on each click and not at binding time, so a hook set later
        // works without binding the commands again.
        if (Dialogs().MailTermin && SelTermin())
            Dialogs().MailTermin(SelTermin());
    });
    BindCommand("SendMessageCommand", [this] {
        if (Dialogs().SendMessage)
            Dialogs().SendMessage(Stammobjekt());
    });
    BindCommand(OndoCmdRaumAendern, [this] { RaumAendern(); });
    BindCommand(OndoCmdRaumbuchung, [this] { NeueRaumbuchung(); });
    BindCommand(OndoCmdZusatzunterricht, [this] { NeuerZusatzunterricht(); });
    BindCommand(OndoCmdFehlzeit, [this] { NeueFehlzeit(); });
    BindCommand(OndoCmdLoeschen, [this] { EintragLoeschen(); });
    BindCommand(OndoCmdBearbeiten, [this] { EintragBearbeiten(); });
}

// This sets the starting visibility of the commands and runs once, after the first show.
// UpdateCommands comes after it and may hide more, so the order of the two matters.
void TOndoStundenplanViewForm::FormShowOndo()
{
    using namespace fOndoStundenplanView_;
    TCommandRegistry* commands = MainCommands();
    if (!commands)
        return;
    const TZETScreenMode mode = ScreenMode();
    commands->SetBarVisible(QStringLiteral("BarManager_PlanansichtBar"), true);
    for (const char* name : {OndoCmdEmail, "GotoKlasseCommand", "GotoRaumCommand", "GotoOtherCommand",
                             "GotoPrevDayCommand", "GotoNextDayCommand", "FullScreenCommand",
                             "StundenplanEinPlanCommand", "StundenplanUebersichtsplanCommand"})
        OndoSetCommandVisible(name, true);
    // UpdateCommands uses the same condition as its default for the menu entry that shows
    // teachers. A change here has to be made there too.
    OndoSetCommandVisible("GotoLehrerCommand",
                          !GetOptions()->NoTeacherSchedule() && mode != TZETScreenMode::smStudent);
    for (const char* name : {"ViewPlanCommand", "GotoAufsichtenCommand", "ZeitplanLinksCommand",
                             "ZeitplanRechtsCommand", "SpaltenEinblendenCommand"})
        OndoSetCommandVisible(name, false);
}

void TOndoStundenplanViewForm::showEvent(QShowEvent* AEvent)
{
    const bool first = !FOndoShown;
    // The flag is set before the work, so a nested show event would not repeat it. PrepareView
    // must precede the base handler, while ribbon and command states follow it; later shows go
    // straight to the base class.
    if (first) {
        FOndoShown = true;
        PrepareView();
    }
    TStundenplanViewForm::showEvent(AEvent);
    if (first) {
        SynchronizeRibbon();
        FormShowOndo();
        UpdateCommands();
    }
}

// ---------------------------------------------------------------------------
// Rights and command states

bool TOndoStundenplanViewForm::CanEditRooms() const
{
    using namespace fOndoStundenplanView_;
    // This check has no entry to compare with the user, so the levels for own entries and own
    // teams cannot apply. Someone with level 3 but not level 4 may still change the room of a
    // team's entry through CanEditEntry, but may not create a new booking.
    return IsRemoteConnected() && HasRight(OndoEditRooms, 4);
}

bool TOndoStundenplanViewForm::CanEditEntry(const TZETPlaneintrag* E) const
{
    using namespace fOndoStundenplanView_;
    // An entry without a change passes the message test, because the cast of a null pointer is
    // null. Messages are refused whatever rights the user has.
    if (!IsRemoteConnected() || !E || dynamic_cast<const TZETMitteilung*>(E->Aenderung()))
        return false;
    // An entry with no appointment behind it can be edited only if it is a room booking, which
    // stands on its own.
    if (!E->Termin() && !IstZusatzunterrichtOhneFach(E->Aenderung()))
        return false;
    return OndoRechtStufen(OndoEditRooms, IsOwnPlaneintrag(E), IsOwnTeamPlaneintrag(E));
}

bool TOndoStundenplanViewForm::CanEditZusatzunterricht() const
{
    using namespace fOndoStundenplanView_;
    const TZETStammobjekt* object = Stammobjekt();
    if (!IsRemoteConnected() || !object)
        return false;
    // The right follows the object displayed, not the selected entry. Level 2 applies only while
    // that object is the one CurrentLehrer() returns, level 3 only while it is in the user's own
    // teams.
    return OndoRechtStufen(OndoEditAdditionalLessons, CurrentLehrer() && object == CurrentLehrer(),
                           IsInOwnTeams(object));
}

bool TOndoStundenplanViewForm::CanEditFehlzeiten() const
{
    using namespace fOndoStundenplanView_;
    const TZETStammobjekt* object = Stammobjekt();
    if (!IsRemoteConnected() || !object)
        return false;
    // The same pattern as for additional lessons under a different policy, so a user may be
    // allowed one and not the other.
    return OndoRechtStufen(OndoEditAbsences, CurrentLehrer() && object == CurrentLehrer(), IsInOwnTeams(object));
}

TZETFehlzeit* TOndoStundenplanViewForm::SelFehlzeit() const
{
    using namespace fOndoStundenplanView_;
    const TZETStammobjekt* object = Stammobjekt();
    if (!OndoIstLehrerOderKlasse(object))
        return nullptr;
    // The search covers the selected time span of the displayed teacher or class. The type check
    // after it lets through only absences of teachers and classes, so callers need no check of
    // their own beyond null.
    TZETFehlzeit* fehlzeit = FindFehlzeit(object, nullptr, false, SelStart(), SelFinish(), nullptr);
    if (dynamic_cast<TZETLehrerfehlzeit*>(fehlzeit) || dynamic_cast<TZETKlassenfehlzeit*>(fehlzeit))
        return fehlzeit;
    return nullptr;
}

// All enabled states are worked out here from selection, rights, week and dialog hooks, then given
// to ribbon and pop-up menu. The editing methods call it first, so that the flags they read match
// the present selection.
void TOndoStundenplanViewForm::UpdateCommands()
{
    using namespace fOndoStundenplanView_;
    TStundenplanViewForm::UpdateCommands();
    const TZETScreenMode mode = ScreenMode();
    if (mode == TZETScreenMode::smPublicDisplay)
        GruppenLabel()->setVisible(false);

    const TZETPlaneintrag* e = SelPlaneintrag();
    const TZETStammobjekt* o = Stammobjekt();
    // A week index of 0 or less means that no week is selected, which disables every command that
    // needs a date.
    const bool w = SelWeekIndex() > 0;
    const TZETFehlzeit* a = SelFehlzeit();
    const TZETAenderung* change = e ? e->Aenderung() : nullptr;
    const bool rooms = CanEditRooms();
    const bool entry = CanEditEntry(e);
    const bool lessons = CanEditZusatzunterricht();
    const bool absences = CanEditFehlzeiten();

    // These members outlive the call: EintragBearbeiten and EintragLoeschen read them to decide
    // whether the kind of change they found may be edited or deleted. Editing and deleting share
    // one condition for each kind.
    FRaumAenderungLoeschenEnabled = entry && change && IstRaumaenderung(change);
    FRaumbuchungLoeschenEnabled = entry && change && IstZusatzunterrichtOhneFach(change);
    FRaumbuchungBearbeitenEnabled = FRaumbuchungLoeschenEnabled;
    // The cast of a null change is null, so no separate test is needed when nothing is selected.
    FZusatzunterrichtLoeschenEnabled = lessons && dynamic_cast<const TZETZusatzunterricht*>(change);
    FZusatzunterrichtBearbeitenEnabled = FZusatzunterrichtLoeschenEnabled;
    FFehlzeitLoeschenEnabled = absences && w && a;
    FFehlzeitBearbeitenEnabled = FFehlzeitLoeschenEnabled;

    const bool email = e && e->Termin();
    const bool ressourcen = rooms && w;
    // A new booking needs level 4, a week and a class, room or teacher on display. With any other
    // object the command is disabled without a reason, because the missing right is not the cause.
    const bool raumbuchung = rooms && w
                             && (dynamic_cast<const TZETKlasse*>(o) || dynamic_cast<const TZETRaum*>(o)
                                 || dynamic_cast<const TZETLehrer*>(o));
    const bool raumAendern = entry && w;
    const bool zusatz = lessons && w;
    const bool fehlzeit = absences && w && OndoIstLehrerOderKlasse(o);
    // One deletable thing is enough to enable the command. Which of them is removed is decided
    // later, by the order of the branches in EintragLoeschen.
    const bool loeschen = FRaumAenderungLoeschenEnabled || FRaumbuchungLoeschenEnabled
                          || FZusatzunterrichtLoeschenEnabled || FFehlzeitLoeschenEnabled;
    // A command whose dialog is not there would do nothing: it stays
    // disabled with the reason in its tool tip, here and in the pop-up menu.
    const TDialogs& dialogs = Dialogs();
    const bool bearbeiten = (FRaumbuchungBearbeitenEnabled && dialogs.Raumbuchung)
                            || (FZusatzunterrichtBearbeitenEnabled && dialogs.Zusatzunterricht)
                            || (FFehlzeitBearbeitenEnabled && dialogs.Fehlzeit);
    // A new booking, lesson or absence that the user's rights forbid says
    // so, connected and where the command would otherwise apply.
    const bool connected = IsRemoteConnected();
    const bool keinRaumRecht = connected && !rooms;
    const bool keinZusatzRecht = connected && o && !lessons;
    const bool keinFehlzeitRecht = connected && OndoIstLehrerOderKlasse(o) && !absences;
    // A missing dialog outranks a missing right, since the right would not help without the
    // dialog. An empty string means there is no obstacle, which popup below relies on.
    const auto reason = [](bool AHooked, const platform::ResString& AMissing, bool ANoRight) {
        return !AHooked ? platform::ResStr(AMissing) : ANoRight ? platform::ResStr(SOndoKeinRecht) : QString();
    };
    // The reason is handed over even when it is empty, so that one from an earlier selection is
    // replaced.
    const auto unavailable = [](const char* AName, const QString& AReason) {
        TCommandRegistry* commands = MainCommands();
        if (commands && commands->Find(QString::fromLatin1(AName)))
            commands->SetUnavailable(QString::fromLatin1(AName), AReason);
    };
    const QString raumbuchungGrund = reason(bool(dialogs.Raumbuchung), SOndoNoRaumbuchungDialog, keinRaumRecht);
    const QString zusatzGrund =
        reason(bool(dialogs.Zusatzunterricht), SOndoNoZusatzunterrichtDialog, keinZusatzRecht);
    const QString fehlzeitGrund = reason(bool(dialogs.Fehlzeit), SOndoNoFehlzeitDialog, keinFehlzeitRecht);
    unavailable(OndoCmdRaumbuchung, raumbuchungGrund);
    unavailable(OndoCmdZusatzunterricht, zusatzGrund);
    unavailable(OndoCmdFehlzeit, fehlzeitGrund);
    unavailable(OndoCmdBearbeiten, reason(dialogs.Raumbuchung || dialogs.Zusatzunterricht || dialogs.Fehlzeit,
                                          SOndoNoEditDialogs, false));
    unavailable(OndoCmdEmail, reason(bool(dialogs.MailTermin), SOndoNoMail, false));
    unavailable("SendMessageCommand", reason(bool(dialogs.SendMessage), SOndoNoMessages, false));
    // A reason always disables the entry, even if the selection would allow it. If a booking is
    // permitted but its hook is empty, the entry is grey and its tool tip names the missing
    // dialog.
    const auto popup = [](QAction* AAction, bool AEnabled, const QString& AReason) {
        AAction->setEnabled(AEnabled && AReason.isEmpty());
        AAction->setToolTip(AReason);
    };

    SetCommandEnabled(OndoCmdEmail, email);
    SetCommandEnabled(OndoCmdRessourcen, ressourcen);
    SetCommandEnabled(OndoCmdRaumbuchung, raumbuchung);
    SetCommandEnabled(OndoCmdRaumAendern, raumAendern);
    SetCommandEnabled(OndoCmdZusatzunterricht, zusatz);
    SetCommandEnabled(OndoCmdFehlzeit, fehlzeit);
    SetCommandEnabled(OndoCmdLoeschen, loeschen);
    SetCommandEnabled(OndoCmdBearbeiten, bearbeiten);

    popup(FNeueFehlzeitPopupCommand, fehlzeit, fehlzeitGrund);
    popup(FNeuerZusatzunterrichtPopUpCommand, zusatz, zusatzGrund);
    // Deleting opens no editing dialog and so depends on no hook; its state alone is set, without
    // a tool tip.
    FLoeschenPopUpCommand->setEnabled(loeschen);
    popup(FBearbeitenPopUpCommand, bearbeiten,
          reason(dialogs.Raumbuchung || dialogs.Zusatzunterricht || dialogs.Fehlzeit, SOndoNoEditDialogs, false));
    FRessourcenPopUpCommand->setEnabled(ressourcen);
    FRaumAendernPopUpCommand->setEnabled(raumAendern);
    popup(FRaumbuchungPopupCommand, raumbuchung, raumbuchungGrund);
    // A QMenu does not show the tool tips of its actions by default, so the reasons would
    // otherwise stay invisible.
    PopupMenu()->setToolTipsVisible(true);
    const bool lehrerVisible = OndoCommandVisible(
        "GotoLehrerCommand", !GetOptions()->NoTeacherSchedule() && mode != TZETScreenMode::smStudent);
    // CreateOndoControls does not make this entry and there is no member for it, so it is found by
    // its text. The text must match exactly; with another caption the entry would keep its
    // visibility.
    const QString lehrerText = QStringLiteral("Lehrer anzeigen");
    for (QAction* action : PopupMenu()->actions())
        if (action->text() == lehrerText)
            action->setVisible(lehrerVisible);

    // A student sees the plans only.
    const bool student = mode == TZETScreenMode::smStudent;
    // The ribbon commands are only ever hidden here, and leaving student mode does not bring them
    // back. The two menu entries below are set both ways on each call.
    for (const char* name : {OndoCmdRaumAendern, OndoCmdRaumbuchung, OndoCmdNeu, OndoCmdLoeschen, OndoCmdBearbeiten,
                             OndoCmdRessourcen})
        if (student)
            OndoSetCommandVisible(name, false);
    FRessourcenPopUpCommand->setVisible(!student);
    FRaumAendernPopUpCommand->setVisible(!student);
}

// ---------------------------------------------------------------------------
// The return timer and the pointer

void TOndoStundenplanViewForm::StopBackTimer()
{
    if (FBackTimer)
        FBackTimer->stop();
}

void TOndoStundenplanViewForm::RestartBackTimer()
{
    const TTesmarOptions* options = GetOptions();
    // The option is in seconds and the timer wants milliseconds, so 30 becomes 30000.
    const int interval = int(options->ZurueckZuGesamtplanIntervall()) * 1000;
    const TZETScreenMode mode = ScreenMode();
    // Stopping comes before every test, so a timer started under earlier settings does not run on
    // when the option is off, the interval is 0 or the mode has changed.
    FBackTimer->stop();
    if (interval <= 0)
        return;
    FBackTimer->setInterval(interval);
    if (options->ZurueckZuGesamtplan()
        && (mode == TZETScreenMode::smKiosk || mode == TZETScreenMode::smTouchScreen))
        FBackTimer->start();
}

// The overview to return to is chosen by the kind of object on display. As the host may delete
// this screen during the call, nothing may use a member afterwards.
void TOndoStundenplanViewForm::BackTimerTimer()
{
    if (!Host().EinsatzplanView)
        return;
    const TZETStammobjekt* object = Stammobjekt();
    // Classes, other objects and no object at all share this default; only rooms and teachers have
    // a view of their own.
    TZETOndoStartView view = TZETOndoStartView::svKlasseneinsatz;
    if (dynamic_cast<const TZETRaum*>(object))
        view = TZETOndoStartView::svRaumeinsatz;
    else if (dynamic_cast<const TZETLehrer*>(object))
        view = TZETOndoStartView::svLehrereinsatz;
    // The main screen may replace (and free) this screen here.
    Host().EinsatzplanView(view);
}

void TOndoStundenplanViewForm::BackCommandClick()
{
    if (Host().GotoEinsatzplan)
        Host().GotoEinsatzplan(Stammobjekt());
}

void TOndoStundenplanViewForm::SchedulerMouseDown()
{
    // Each press starts the full interval again, so the screen returns only after that long
    // without a press on the grid.
    StopBackTimer();
    RestartBackTimer();
}

void TOndoStundenplanViewForm::resizeEvent(QResizeEvent* AEvent)
{
    TStundenplanViewForm::resizeEvent(AEvent);
    // The base header gives up parts by width; the large header decides by mode.
    const TZETScreenMode mode = ScreenMode();
    // The visibility rule of ApplyLargeHeader is repeated for the two modes that use the large
    // header, since the base handler has just decided by width. Other modes keep the base result.
    if (mode == TZETScreenMode::smPublicDisplay || mode == TZETScreenMode::smTouchScreen) {
        const bool interactive = mode == TZETScreenMode::smTouchScreen;
        LeftButtonPanel()->setVisible(interactive);
        WeekButtonsPanel()->setVisible(interactive);
        TodaysWeekButton()->setVisible(interactive);
    }
    if (mode == TZETScreenMode::smPublicDisplay)
        GruppenLabel()->setVisible(false);
}

bool TOndoStundenplanViewForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    // The press is only observed here. The event still goes to the base filter, so selecting cells
    // is not affected.
    if (AWatched == Scheduler() && AEvent->type() == QEvent::MouseButtonPress)
        SchedulerMouseDown();
    return TStundenplanViewForm::eventFilter(AWatched, AEvent);
}

// ---------------------------------------------------------------------------
// Gestures

void TOndoStundenplanViewForm::FormGesture(int32_t AGestureID)
{
    // The option switches off swipes only; pinching is handled in GestureEvent without asking for
    // it.
    if (!GetOptions()->TouchMausGesten())
        return;
    switch (AGestureID) {
    case 1: OnPrevWeekButton(); break;
    case 2: OnNextWeekButton(); break;
    case 3: GotoPrevPlan(); break;
    case 4: GotoNextPlan(); break;
    default: break;
    }
}

// The angle is first brought into the range from 0 up to but not including 360. As fmod keeps the
// sign, -30 stays -30, becomes 330 after adding 360 and ends as a swipe to the right. The results
// are the numbers FormGesture switches on.
int32_t TOndoStundenplanViewForm::SwipeGestureID(double AAngle)
{
    // By the angle's quarter around right 0, up 90, left 180, down 270.
    const double angle = std::fmod(std::fmod(AAngle, 360.0) + 360.0, 360.0);
    // Each quarter includes its lower border and excludes its upper one: 45 counts as up and 135
    // as left.
    if (angle >= 45 && angle < 135)
        return 3;
    if (angle >= 135 && angle < 225)
        return 1;
    if (angle >= 225 && angle < 315)
        return 4;
    // What remains is the quarter to the right, which wraps around zero: from 315 up to 360 and
    // from 0 up to 45.
    return 2;
}

void TOndoStundenplanViewForm::GestureEvent(QGestureEvent* AEvent)
{
    // Asking for a gesture by type returns that type or null, so the static cast is enough. One
    // event can carry both a swipe and a pinch, so the two are handled independently.
    if (auto* swipe = static_cast<QSwipeGesture*>(AEvent->gesture(Qt::SwipeGesture))) {
        // A swipe reports several states while the fingers move. Acting only on the finished one
        // makes each swipe turn one week or one plan.
        if (swipe->state() == Qt::GestureFinished) {
            const int32_t id = SwipeGestureID(swipe->swipeAngle());
            FormGesture(id);
        }
        AEvent->accept(swipe);
    }
    if (auto* pinch = static_cast<QPinchGesture*>(AEvent->gesture(Qt::PinchGesture))) {
        // The total scale factor is measured from the start of the pinch, so the zoom at that
        // moment is kept as the base. Adding to the running zoom instead would count the same
        // movement again with each event.
        if (pinch->state() == Qt::GestureStarted)
            FPinchZoom = FZoom;
        // A scale change of 0.01 is one zoom step. Starting at 20, a factor of 1.3 gives 50 and
        // 0.5 gives -30; results beyond 100 either way are cut to the limit.
        const int32_t zoom = std::clamp(int32_t(std::lround(FPinchZoom + (pinch->totalScaleFactor() - 1.0) * 100)),
                                        -100, 100);
        // The fonts are set only when the rounded zoom has changed, which spares the grid a new
        // layout for tiny finger movements.
        if (zoom != FZoom) {
            FZoom = zoom;
            SetZoom(zoom);
        }
        AEvent->accept(pinch);
    }
}

bool TOndoStundenplanViewForm::event(QEvent* AEvent)
{
    // Every gesture event ends here and is reported as handled, including those of the grabbed
    // types GestureEvent does nothing with.
    if (AEvent->type() == QEvent::Gesture) {
        GestureEvent(static_cast<QGestureEvent*>(AEvent));
        return true;
    }
    return TStundenplanViewForm::event(AEvent);
}

// ---------------------------------------------------------------------------
// Editing actions

bool TOndoStundenplanViewForm::Bestaetigen(const QStringList& AText) const
{
    using namespace fOndoStundenplanView_;
    TMarletMsgBox box;
    box.Caption = platform::ResStr(SOndoBestaetigen);
    box.Icon = TMarletMsgBoxIcon::mbiQuestion;
    box.Buttons = TMarletMsgBoxBtns::mbbYesNo;
    box.DefaultButton = 1;
    box.SetMsgText(AText);
    // Only an explicit yes confirms; any other result of the box counts as no and leaves the plan
    // unchanged.
    return box.Execute() == TMarletMsgBoxResult::mbrYes;
}

void TOndoStundenplanViewForm::Finished()
{
    // No sender: this screen rebuilds with the others.
    ShellPostUpdateContent(nullptr);
}

void TOndoStundenplanViewForm::RessourcenBuchen()
{
    // The states are refreshed before they are relied on, as in the other editing methods, because
    // the selection may have changed since the last update.
    UpdateCommands();
    TZETPlaneintrag* entry = SelPlaneintrag();
    // The command itself is enabled without looking at the entry, so the entry is required here,
    // together with the right, the week and the dialog.
    if (!CanEditRooms() || SelWeekIndex() <= 0 || !entry || !Dialogs().TerminRessourcen)
        return;
    Dialogs().TerminRessourcen(entry, Planobjekt());
    // The bookings are in the plan whatever the dialog returned.
    ShellUpdateContent(nullptr);
}

void TOndoStundenplanViewForm::NeueRaumbuchung()
{
    UpdateCommands();
    // The menu action's state stands for all the conditions UpdateCommands checked. The ribbon
    // command uses this method too and so obeys the same rule.
    if (!FRaumbuchungPopupCommand->isEnabled() || !Dialogs().Raumbuchung)
        return;
    // A null change tells the dialog to create a new booking; EintragBearbeiten passes an existing
    // one in the same place. The displayed object and the selected time span are handed over with
    // it.
    TZETAenderung* booking = nullptr;
    if (Dialogs().Raumbuchung(booking, true, Stammobjekt(), SelStart(), SelFinish()))
        Finished();
}

void TOndoStundenplanViewForm::NeuerZusatzunterricht()
{
    UpdateCommands();
    if (!FNeuerZusatzunterrichtPopUpCommand->isEnabled() || !Dialogs().Zusatzunterricht)
        return;
    TZETAenderung* lesson = nullptr;
    if (Dialogs().Zusatzunterricht(lesson, Planobjekt(), nullptr, true, SelStart(), SelFinish()))
        Finished();
}

void TOndoStundenplanViewForm::NeueFehlzeit()
{
    UpdateCommands();
    if (!FNeueFehlzeitPopupCommand->isEnabled() || !Dialogs().Fehlzeit)
        return;
    TZETFehlzeit* fehlzeit = nullptr;
    if (Dialogs().Fehlzeit(fehlzeit, Planobjekt(), nullptr, false, SelStart(), SelFinish()))
        Finished();
}

void TOndoStundenplanViewForm::RaumAendern()
{
    UpdateCommands();
    TZETPlaneintrag* entry = SelPlaneintrag();
    // The entry is tested separately because the chosen room is applied to it further down.
    if (!FRaumAendernPopUpCommand->isEnabled() || !entry || !Dialogs().Auswaehlen)
        return;
    TMarletObject* picked = nullptr;
    if (!Dialogs().Auswaehlen(QString(), GetPlan()->Raeume(), picked, entry, nullptr))
        return;
    // The dialog returns a general object, so the cast checks that a room was really picked.
    // Confirming without a choice gives null and changes nothing.
    auto* raum = dynamic_cast<TZETRaum*>(picked);
    if (!raum)
        return;
    if (AendereRaum(entry, raum))
        Finished();
}

// The kind of the selected change decides which dialog opens, and an absence is looked for only
// when none of the three kinds of change matches. The room booking is tested before the
// TZETZusatzunterricht cast, so a change that meets both is treated as a booking.
void TOndoStundenplanViewForm::EintragBearbeiten()
{
    UpdateCommands();
    TZETPlaneintrag* entry = SelPlaneintrag();
    TZETAenderung* change = entry ? entry->Aenderung() : nullptr;
    if (change && IstRaumaenderung(change)) {
        RaumAendern();
    } else if (change && IstZusatzunterrichtOhneFach(change)) {
        if (!Dialogs().Raumbuchung)
            return;
        TZETAenderung* booking = change;
        // Unlike a new booking, an existing one may be opened without the right to edit; the
        // second argument tells the dialog which case it is.
        if (Dialogs().Raumbuchung(booking, CanEditEntry(entry), Stammobjekt(), SelStart(), SelFinish()))
            Finished();
    } else if (dynamic_cast<TZETZusatzunterricht*>(change)) {
        if (!FZusatzunterrichtBearbeitenEnabled || !Dialogs().Zusatzunterricht)
            return;
        TZETAenderung* lesson = change;
        if (Dialogs().Zusatzunterricht(lesson, Planobjekt(), nullptr, true, SelStart(), SelFinish()))
            Finished();
    } else if (TZETFehlzeit* fehlzeit = SelFehlzeit()) {
        if (!FFehlzeitBearbeitenEnabled || !Dialogs().Fehlzeit)
            return;
        if (Dialogs().Fehlzeit(fehlzeit, Planobjekt(), nullptr, false, SelStart(), SelFinish()))
            Finished();
    }
}

void TOndoStundenplanViewForm::EintragLoeschen()
{
    using namespace fOndoStundenplanView_;
    UpdateCommands();
    TZETPlaneintrag* entry = SelPlaneintrag();
    TZETAenderung* change = entry ? entry->Aenderung() : nullptr;
    // A change must still be in the plan's list to be deleted. If it is not, the first three
    // branches are skipped and an absence in the selected time span is considered instead.
    const bool listed = change && GetPlan()->Aenderungen()->Contains(change);
    if (listed && IstRaumaenderung(change)) {
        // The order within the condition matters: first the right, then the question, then the
        // deletion. Someone without the right is never asked, and a no deletes nothing and
        // triggers no update.
        if (FRaumAenderungLoeschenEnabled && Bestaetigen({platform::ResStr(SOndoRaumaenderungLoeschen)})
            && LoescheAenderung(change))
            Finished();
    } else if (listed && IstZusatzunterrichtOhneFach(change)) {
        if (FRaumbuchungLoeschenEnabled && Bestaetigen({platform::ResStr(SOndoRaumbuchungLoeschen)})
            && LoescheAenderung(change))
            Finished();
    } else if (listed && dynamic_cast<TZETZusatzunterricht*>(change)) {
        if (FZusatzunterrichtLoeschenEnabled && Bestaetigen({platform::ResStr(SOndoZusatzunterrichtLoeschen)})
            && LoescheAenderung(change))
            Finished();
    } else if (TZETFehlzeit* fehlzeit = SelFehlzeit()) {
        // An absence is reached only if no listed change of the three kinds above is selected, so
        // on a changed entry the change goes first.
        if (FFehlzeitLoeschenEnabled && Bestaetigen({platform::ResStr(SOndoFehlzeitLoeschen), QString()})
            && LoescheFehlzeit(fehlzeit))
            Finished();
    }
}

// The room is changed by way of a change record, never in the appointment itself. An existing
// record is edited in place; for an untouched entry one is created first. False means that none
// could be made and the plan stays as it was.
bool TOndoStundenplanViewForm::AendereRaum(TZETPlaneintrag* AEntry, TZETRaum* ARaum)
{
    TZETAenderung* change = AEntry->Aenderung();
    if (!change) {
        TZETTermin* termin = AEntry->Termin();
        // The new record covers only the time of this entry, so other dates of the same
        // appointment keep their room. An entry without an appointment gives null and ends the
        // method.
        TZETVertretung* vertretung = termin ? ErzeugeVertretung(termin, AEntry->Start(), AEntry->Finish()) : nullptr;
        if (!vertretung)
            return false;
        vertretung->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmAenderung);
        vertretung->SetAenderungsstatus(TZETAenderungsStatus::aePublished);
        // The appointment's regular rooms are entered as missing, since the new room replaces
        // them. The Contains test keeps a room from being listed twice if the record already has
        // it. The appointment cannot be null here, because the record was made from it.
        const TZETRaumliste* raeume = termin->Raeume();
        for (int32_t i = 0; i < raeume->Count(); ++i)
            if (!vertretung->Fehlend()->Contains(raeume->GetItem(i)))
                vertretung->Fehlend()->Add(raeume->GetItem(i));
        change = vertretung;
    }
    TZETPlanobjektliste* neu = change->Neu();
    // The loop runs backwards because Delete moves the later items down. With a teacher and two
    // rooms in the list, it removes index 2, then 1, and keeps the teacher; running forwards would
    // skip the second room.
    for (int32_t i = neu->Count() - 1; i >= 0; --i)
        if (dynamic_cast<TZETRaum*>(neu->GetItem(i)))
            neu->Delete(i);
    // The chosen room goes in after the old ones are out, so the list ends with exactly one room,
    // even if the same room is picked again.
    neu->Add(ARaum);
    return true;
}

bool TOndoStundenplanViewForm::LoescheAenderung(TZETAenderung* AAenderung)
{
    LoescheVertretung(AAenderung);
    // The constant result lets the call stand last in the conditions of EintragLoeschen, where it
    // leads on to Finished.
    return true;
}

bool TOndoStundenplanViewForm::LoescheFehlzeit(TZETFehlzeit* AFehlzeit)
{
    EntferneFehlzeit(AFehlzeit);
    return true;
}
