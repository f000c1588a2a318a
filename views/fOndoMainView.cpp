/*
 * Runs the viewer's main screen: one embedded screen beside a side panel with status, clock,
 * search field and buttons, below an optional header and above an optional info line. A button or
 * a successful search selects a navigation link and gets the wanted form embedded in
 * FFormContainer, after which UpdateButtons matches the side panel to the new state. The
 * surrounding application is reached through the hooks of the shared Host(), each tested before
 * use because it may be unset. Screen mode and options decide what is visible, so a change of mode
 * must reach the host before UpdateButtons runs.
 */
#include "views/fOndoMainView.h"

#include "controls/MarletButton.h"
#include "controls/MarletClock.h"
#include "controls/MarletCommands.h"
#include "controls/MarletMessages.h"
#include "controls/MarletPanels.h"
#include "controls/uColors.h"
#include "foundation/MarletDataObjects.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletStorage.h"
#include "foundation/MarletUtils.h"
#include "foundation/TesmarPaths.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Gruppen.h"
#include "plan/uPlandaten_Klassen.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlandaten_Raeume.h"
#include "plan/uPlandaten_Ressourcen.h"
#include "plan/uPlandaten_Zeitrahmen.h"
#include "plan/uPlaneintraege_Format.h"
#include "plan/uPlaneintraege_Suche.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "views/ViewsShell.h"
#include "views/fKeyboardFindDialog.h"
#include "views/fOndoEinsatzplanView.h"
#include "views/fOndoRaumplanView.h"
#include "views/fOndoRessourcenView.h"
#include "views/fOndoStundenplanView.h"
#include "views/fOndoVertretungsplanView.h"
#include "views/fStundenplanView.h"
#include "views/uOptions.h"
#include "views/uScheduler.h"

#include <QDir>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QPixmap>
#include <QResizeEvent>
#include <QScreen>
#include <QSplitter>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace fOndoMainView_ {

MARLET_RESOURCESTRING(SOndoNoScreen, "Diese Ansicht gibt es noch nicht.");
MARLET_RESOURCESTRING(SOndoSuchname, "Suchname:");
MARLET_RESOURCESTRING(SOndoSuchnameFehlt, "Geben Sie zuerst einen Suchnamen ein.");

// "Suchen" searches the typed name; with no name typed it would do nothing,
// so it waits for one (on a touch screen it opens the keyboard instead).
void OndoUpdateFindButton(TMarletButton* AButton, const QLineEdit* AnEdit, bool ATouch)
{
    // A text of blanks alone counts as empty, in step with FindPlanobjekt, which strips it to
    // nothing and returns false without searching.
    const bool ready = ATouch || !AnEdit->text().trimmed().isEmpty();
    AButton->setEnabled(ready);
    AButton->setToolTip(ready ? QString() : platform::ResStr(SOndoSuchnameFehlt));
}

// Not owning. The constructor sets it and the destructor clears it only while it still points to
// the dying view, so a second view created in between stays registered.
TOndoMainViewForm* gOndoMainView = nullptr;

// The links of the navigation group "Zeitplanung" the view selects.
const QString OndoLinkStundenplan = QStringLiteral("Stundenplan");
const QString OndoLinkVertretungsplan = QStringLiteral("Vertretungsplan");
const QString OndoLinkKalender = QStringLiteral("Kalender");
const QString OndoLinkRessourcen = QStringLiteral("Raum-Ressourcen");
// The links are known by their text alone: the same constants go to SelectLink and are compared
// with SelectedLink in FindPlanobjekt, so a changed spelling also changes which lists a search
// tries first.
const QString OndoLinkLehrerJetzt = QStringLiteral("Lehrer jetzt");
const QString OndoLinkKlassenJetzt = QStringLiteral("Klassen jetzt");
const QString OndoLinkRaeumeJetzt = QStringLiteral("Räume jetzt");

// The eight buttons: caption, and whether their screen is there yet.
struct TOndoButtonDef
{
    const char16_t* Caption;
    const char* Name;
    // False creates the button disabled, with a tooltip that says why. For the calendar button
    // this is only the start state, because UpdateButtons enables it once the host supplies a
    // calendar screen.
    bool Ready;
};
// The position in this table is the button's index in FButtons, and CreateControls attaches the
// click handlers by fixed index. Moving a row without moving its handler would put a caption on
// another button's action.
const TOndoButtonDef OndoButtonDefs[TOndoMainViewForm::ButtonCount] = {
    { u"Suchen", "FindButton", true },
    { u"Kalender", "KalenderViewButton", false },
    { u"Stundenplan", "StundenplanViewButton", true },
    { u"Vertretungsplan", "VertretungsplanButton", true },
    { u"Lehrer jetzt", "LehrerAktuellButton", true },
    { u"Klassen jetzt", "KlassenAktuellButton", true },
    { u"Räume jetzt", "RaeumeAktuellButton", true },
    { u"Raum-Ressourcen", "RessourcenButton", true },
};

// Colour of the clock's sector while a lesson runs. The colour below it serves both the breaks and
// the countdown to the first lesson.
constexpr TColor OndoStundenSektorFarbe = 0xFF4A4A;
constexpr TColor OndoPausenSektorFarbe = 0x00BAFB;

// Milliseconds since midnight of a time of day.
int64_t OndoTageszeitMs(double ATime)
{
    // Subtracting the floor drops the date and leaves the fraction of the day: 0.5 gives 43200000,
    // which is noon. Rounding to whole milliseconds lets two times be compared for equality
    // although their doubles differ in the last digits.
    return std::llround((ATime - std::floor(ATime)) * 86400000.0);
}

// The short break after the first lesson gets no sector: the clock counts
// down to the first lesson and then through the breaks between later ones.
bool OndoPauseNachErsterStunde(const TZETZeitrahmen* AZeitrahmen, double APauseEnde)
{
    // The break is recognised by its end, which is the start of the second row. With lessons at
    // 8:00-8:45 and 8:50-9:35 a break ending at 8:50 gives true. A time frame of one row has no
    // such break, and the count is tested first so that GetItem(1) is not asked for.
    return AZeitrahmen->Zeilen()->Count() > 1
        && OndoTageszeitMs(APauseEnde)
        == OndoTageszeitMs(GetTageszeit(AZeitrahmen->Zeilen()->GetItem(1)->Start()));
}

// Locks the main window's repainting for a block.
class TOndoUpdateLockScope
{
public:
    // Start and Stop are paired by the object's lifetime, so an early return releases the lock
    // too. Copying is forbidden because a copy would call Stop a second time for one Start.
    explicit TOndoUpdateLockScope(QWidget* AWindow) { UpdateLock()->Start(AWindow); }
    ~TOndoUpdateLockScope() { UpdateLock()->Stop(); }
    TOndoUpdateLockScope(const TOndoUpdateLockScope&) = delete;
    TOndoUpdateLockScope& operator=(const TOndoUpdateLockScope&) = delete;
};

// The lock belongs on the outermost window. Without a main window in the shell, the top-level
// window that holds the view takes its place.
QWidget* OndoLockWindow(QWidget* AView)
{
    QWidget* main = ShellMainWindow();
    return main ? main : AView->window();
}

// AStyle is a bit set: 1 is bold, 2 is italic, 3 is both. Qt refuses point sizes of zero or less,
// so the size is raised to at least 1.
QFont OndoFont(const QString& AName, int32_t APointSize, uint8_t AStyle = 0)
{
    QFont font(AName);
    font.setPointSize(std::max(1, APointSize));
    font.setBold(AStyle & 1);
    font.setItalic(AStyle & 2);
    return font;
}

// The option's value 1 means right and 2 centred; any other value falls back to left. The text is
// centred vertically in each case.
Qt::Alignment OndoHorzAlignment(uint8_t AValue)
{
    switch (AValue) {
    case 1:
        return Qt::AlignRight | Qt::AlignVCenter;
    case 2:
        return Qt::AlignHCenter | Qt::AlignVCenter;
    default:
        return Qt::AlignLeft | Qt::AlignVCenter;
    }
}

// Replaces the label's whole style sheet. The transparent background lets the panel behind the
// label, such as the header's gradient, show through.
void OndoSetLabelColor(QLabel* ALabel, TColor AColor)
{
    ALabel->setStyleSheet(
        QStringLiteral("color: %1; background: transparent;").arg(platform::ColorToCssName(AColor)));
}

} // namespace fOndoMainView_

// When set, this stands in for the on-screen keyboard dialog in FindButtonClick. It fills AText
// and returns whether the input was confirmed.
std::function<bool(QString& AText)> TOndoMainViewForm::OnExecuteKeyboardFind;

// Decides whether the clock shows a sector, up to which time of day and in which colour. A running
// lesson wins over a break, and each kind needs its own option. With both options off, or a time
// frame that is null or has no rows, the default sector comes back unchanged.
TOndoSweepSector OndoSweepSector(const TZETZeitrahmen* AZeitrahmen, double ANow, bool AStunden, bool APausen)
{
    TOndoSweepSector sector;
    if ((!AStunden && !APausen) || !AZeitrahmen || !AZeitrahmen->Zeilen()
        || AZeitrahmen->Zeilen()->Count() == 0)
        return sector;
    if (AStunden) {
        // A negative row means that no lesson is running, and the decision passes on to the
        // breaks. At 8:20 in a lesson from 8:00 to 8:45 the sector reaches to 8:45.
        const int32_t row = FindZeitrahmenzeile(AZeitrahmen, ANow);
        if (row >= 0) {
            sector.Show = true;
            sector.Time = GetTageszeit(AZeitrahmen->Zeilen()->GetItem(row)->Ende());
            sector.Color = fOndoMainView_::OndoStundenSektorFarbe;
            return sector;
        }
    }
    if (!APausen)
        return sector;
    const int64_t now = fOndoMainView_::OndoTageszeitMs(ANow);
    // Row 0 is taken as the day's first lesson, so the countdown depends on the rows being in
    // order of time.
    const double firstStart = GetTageszeit(AZeitrahmen->Zeilen()->GetItem(0)->Start());
    const int64_t first = fOndoMainView_::OndoTageszeitMs(firstStart);
    TZETDateTime pauseBeginn = 0;
    TZETDateTime pauseEnde = 0;
    // The countdown to the first lesson covers less than one hour. With a start at 8:00 the
    // difference at 7:01 is 3540000 ms and qualifies, while at 7:00 it is exactly 3600000 ms and
    // does not.
    if (first > now && first - now < 60 * 60000) {
        sector.Time = firstStart;
    } else if (GetPauseVorAktuellerStunde(AZeitrahmen, pauseBeginn, pauseEnde, ANow)
        && !fOndoMainView_::OndoPauseNachErsterStunde(AZeitrahmen, pauseEnde)) {
        sector.Time = GetTageszeit(pauseEnde);
    } else {
        return sector;
    }
    sector.Show = true;
    sector.Color = fOndoMainView_::OndoPausenSektorFarbe;
    return sector;
}

// One set of hooks for the whole program, created on the first call. It exists independently of
// any view, so hooks can be installed before the view is created and remain after it is destroyed.
TOndoMainViewForm::THost& TOndoMainViewForm::Host()
{
    static THost host;
    return host;
}

TOndoMainViewForm* TOndoMainViewForm::Instance()
{
    return fOndoMainView_::gOndoMainView;
}

TOndoMainViewForm::TOndoMainViewForm(QWidget* AOwner)
    : TTesmarViewForm(AOwner)
{
    fOndoMainView_::gOndoMainView = this;
    // This hook outlives the view, so the lambda goes through the global pointer and tests it. A
    // captured this would dangle once the view is destroyed.
    TOndoStundenplanViewForm::Host().MainHeaderVisible
        = [] { return fOndoMainView_::gOndoMainView && fOndoMainView_::gOndoMainView->HeaderVisible(); };
    setObjectName(QStringLiteral("OndoMainViewForm"));
    SetStorageKey(QStringLiteral("OndoMainView"));
    CreateControls();
    // Restores the side panel's width, 185 when nothing is stored. The splitter gives the rest to
    // the screen, but at least 1: a view 1000 wide is split into 815 and 185.
    OnLoadProperties = [this](TMarletForm*) {
        if (TMarletStorage* storage = Storage())
            FRightPanelWidth = storage->ReadInteger(StorageKey(), QStringLiteral("Width"), 185);
        FRightPanel->resize(FRightPanelWidth, FRightPanel->height());
        FSplitter->setSizes({ std::max(1, width() - FRightPanelWidth), FRightPanelWidth });
    };
    // A width of 0 is not written. The width in FRightPanelWidth is stored in its place, so that
    // the panel has a usable width at the next start.
    OnSaveProperties = [this](TMarletForm*) {
        if (TMarletStorage* storage = Storage())
            storage->WriteInteger(StorageKey(), QStringLiteral("Width"),
                FRightPanel->width() > 0 ? FRightPanel->width() : FRightPanelWidth);
    };
}

// The header stays hidden until LayoutFullScreen finds a title or logo to show. The info line is
// hidden only for the moment, as UpdateHeaderControls at the end shows it again if the option asks
// for it; that call must therefore come last.
void TOndoMainViewForm::DoCreate()
{
    TTesmarViewForm::DoCreate();
    FImgPicture->hide();
    FHeaderPanel->hide();
    FInfolinePanel->hide();
    if (TCommandRegistry* commands = MainCommands())
        for (const char* name : { "GotoOtherCommand", "PlanBWCommand", "HilfeManualCommand",
                 "HilfeSupportCommand", "TesmarOptionsCommand" })
            commands->SetVisible(QString::fromLatin1(name), true);
    UpdateHeaderControls();
}

// The timers and the clock are child objects and are destroyed only after this body has run. They
// are silenced first because their callbacks use this view.
TOndoMainViewForm::~TOndoMainViewForm()
{
    FClockTimer->stop();
    FSweepTimer->stop();
    FNewClock->OnGetSweepAngleTime = nullptr;
    // The embedded screen goes with the view.
    FFormContainer->SetEmbeddedCloseQuery(false);
    FFormContainer->FreeEmbeddedForm();
    // A newer view may have registered itself meanwhile, and its entry must not be cleared.
    if (fOndoMainView_::gOndoMainView == this)
        fOndoMainView_::gOndoMainView = nullptr;
}

// Builds the widgets once, from top to bottom: header, splitter with screen and side panel, info
// line. The constructor calls it before it installs the load and save handlers, since these use
// the splitter and the panel. Qt's parent relation owns the widgets, so nothing here is deleted by
// hand.
void TOndoMainViewForm::CreateControls()
{
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(FBorderWidth, FBorderWidth, FBorderWidth, FBorderWidth);
    root->setSpacing(0);

    FHeaderPanel = new TMarletPanel(this);
    FHeaderPanel->setObjectName(QStringLiteral("HeaderPanel"));
    FHeaderPanel->setFixedHeight(48);
    FHeaderPanel->Gradient().SetStyle(TMarletGradientStyle::gsLinearV);
    FHeaderPanel->Gradient().SetEnabled(true);
    auto* header = new QHBoxLayout(FHeaderPanel);
    header->setContentsMargins(8, 0, 8, 0);
    header->setSpacing(16);
    FLogoImage = new QLabel(FHeaderPanel);
    FLogoImage->setObjectName(QStringLiteral("LogoImage"));
    FLogoImage->setAlignment(Qt::AlignCenter);
    FHeader1Label = new QLabel(QStringLiteral("Links"), FHeaderPanel);
    FHeader1Label->setObjectName(QStringLiteral("Header1Label"));
    FHeader2Label = new QLabel(QStringLiteral("Rechts"), FHeaderPanel);
    FHeader2Label->setObjectName(QStringLiteral("Header2Label"));
    for (QLabel* label : { FHeader1Label, FHeader2Label }) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(24);
        label->setFont(font);
        fOndoMainView_::OndoSetLabelColor(label, clWhite);
    }
    FClockLabel = new QLabel(QStringLiteral("12:00"), FHeaderPanel);
    FClockLabel->setObjectName(QStringLiteral("ClockLabel"));
    FClockLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    FImgPicture = new QLabel(FHeaderPanel);
    FImgPicture->setObjectName(QStringLiteral("imgPicture"));
    root->addWidget(FHeaderPanel);

    FClientPanel = new QWidget(this);
    FClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    auto* client = new QHBoxLayout(FClientPanel);
    client->setContentsMargins(0, 0, 0, 0);
    client->setSpacing(0);
    FSplitter = new QSplitter(Qt::Horizontal, FClientPanel);
    FSplitter->setObjectName(QStringLiteral("Splitter"));
    FSplitter->setChildrenCollapsible(true);
    FFormContainer = new TMarletFormContainer(FSplitter);
    FFormContainer->setObjectName(QStringLiteral("FormContainer"));
    FFormContainer->SetEmbeddedCached(false);
    FFormContainer->SetEmbeddedCloseQuery(true);
    FRightPanel = new QWidget(FSplitter);
    FRightPanel->setObjectName(QStringLiteral("RightPanel"));
    FRightPanel->setMinimumWidth(100);
    FRightPanel->setMaximumWidth(190);
    FRightPanel->setFont(fOndoMainView_::OndoFont(QStringLiteral("Tahoma"), 8));
    FSplitter->addWidget(FFormContainer);
    FSplitter->addWidget(FRightPanel);
    // The user can drag the side panel shut but not the screen. The stretch factors below give
    // additional window width to the screen.
    FSplitter->setCollapsible(0, false);
    FSplitter->setCollapsible(1, true);
    FSplitter->setStretchFactor(0, 1);
    FSplitter->setStretchFactor(1, 0);
    client->addWidget(FSplitter);
    root->addWidget(FClientPanel, 1);

    auto* right = new QVBoxLayout(FRightPanel);
    right->setContentsMargins(4, 4, 4, 4);
    right->setSpacing(4);
    FStatusLabel = new QLabel(QStringLiteral("Stand: 12:00, 24.12.2013"), FRightPanel);
    FStatusLabel->setObjectName(QStringLiteral("StatusLabel"));
    FStatusLabel->setAlignment(Qt::AlignCenter);
    FStatusLabel->setWordWrap(true);
    right->addWidget(FStatusLabel);
    FNewClock = new TMarletClock(FRightPanel);
    FNewClock->setObjectName(QStringLiteral("NewClock"));
    FNewClock->SetDateDisplayFormat(QStringLiteral("dd. mmm"));
    FNewClock->SetTimeDisplayFormat(QStringLiteral("hh:mm"));
    // Only the starting state: UpdateSweepSector and GetSweepAngleTime switch the sector on and
    // off from here on.
    FNewClock->SetShowSweepAngle(true);
    FNewClock->setMinimumHeight(120);
    FNewClock->setFixedHeight(176);
    FNewClock->OnGetSweepAngleTime = [this](TMarletClock*, double& ATime) { GetSweepAngleTime(ATime); };
    right->addWidget(FNewClock);
    FSuchenPanel = new QWidget(FRightPanel);
    FSuchenPanel->setObjectName(QStringLiteral("SuchenPanel"));
    auto* suchen = new QVBoxLayout(FSuchenPanel);
    suchen->setContentsMargins(0, 4, 0, 4);
    suchen->setSpacing(2);
    suchen->addWidget(new QLabel(platform::ResStr(fOndoMainView_::SOndoSuchname), FSuchenPanel));
    FFindEdit = new QLineEdit(FSuchenPanel);
    FFindEdit->setObjectName(QStringLiteral("FindEdit"));
    // Lets eventFilter handle Escape before the line edit sees it.
    FFindEdit->installEventFilter(this);
    suchen->addWidget(FFindEdit);
    right->addWidget(FSuchenPanel);
    FButtonsPanel = new QWidget(FRightPanel);
    FButtonsPanel->setObjectName(QStringLiteral("ButtonsPanel"));
    auto* buttons = new QVBoxLayout(FButtonsPanel);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(2);
    for (int32_t i = 0; i < ButtonCount; ++i) {
        auto* button = new TMarletButton(FButtonsPanel);
        button->setObjectName(QString::fromLatin1(fOndoMainView_::OndoButtonDefs[i].Name));
        button->SetCaption(QString::fromUtf16(fOndoMainView_::OndoButtonDefs[i].Caption));
        button->setFixedHeight(FButtonHeight);
        button->SetRounded(true);
        if (!fOndoMainView_::OndoButtonDefs[i].Ready) {
            button->setEnabled(false);
            button->setToolTip(platform::ResStr(fOndoMainView_::SOndoNoScreen));
        }
        buttons->addWidget(button);
        FButtons[i] = button;
    }
    buttons->addStretch(1);
    FButtonsPanel->hide();
    // On a short window (a scale factor of 2 leaves 540 rows) the buttons
    // scroll instead of being pressed on top of each other.
    auto* scroller = new QScrollArea(FRightPanel);
    scroller->setObjectName(QStringLiteral("ButtonsScroller"));
    scroller->setFrameShape(QFrame::NoFrame);
    scroller->setWidgetResizable(true);
    scroller->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroller->setAutoFillBackground(false);
    scroller->viewport()->setAutoFillBackground(false);
    FButtonsPanel->setAutoFillBackground(false);
    // The scroll area's viewport becomes the parent of FButtonsPanel here. Hiding the panel
    // therefore leaves the scroll area standing, and UpdateButtons has to hide that as well.
    scroller->setWidget(FButtonsPanel);
    right->addWidget(scroller, 1);
    // Takes the room of the buttons while they are hidden, so that clock and
    // status stay at the top.
    right->addStretch(0);

    // The indices follow OndoButtonDefs. Calendar, timetable and substitution plan first bring up
    // navigation group 1, so that the link their method selects is in view, and then show their
    // screen directly. The three "jetzt" buttons go through GotoEinsatzplan, which leaves showing
    // the screen to the host.
    FButtons[0]->OnClick = [this](TMarletButton*) { FindButtonClick(); };
    FButtons[1]->OnClick = [this](TMarletButton*) {
        if (Host().ShowNavBarGroup)
            Host().ShowNavBarGroup(1);
        KalenderView();
    };
    FButtons[2]->OnClick = [this](TMarletButton*) {
        if (Host().ShowNavBarGroup)
            Host().ShowNavBarGroup(1);
        StundenplanView();
    };
    FButtons[3]->OnClick = [this](TMarletButton*) {
        if (Host().ShowNavBarGroup)
            Host().ShowNavBarGroup(1);
        VertretungsplanView();
    };
    FButtons[4]->OnClick = [this](TMarletButton*) { GotoEinsatzplan(TZETOndoStartView::svLehrereinsatz); };
    FButtons[5]->OnClick = [this](TMarletButton*) { GotoEinsatzplan(TZETOndoStartView::svKlasseneinsatz); };
    FButtons[6]->OnClick = [this](TMarletButton*) { GotoEinsatzplan(TZETOndoStartView::svRaumeinsatz); };
    FButtons[7]->OnClick = [this](TMarletButton*) { RessourcenView(); };
    connect(FFindEdit, &QLineEdit::returnPressed, this, [this] { FindPlanobjekt(FFindEdit->text(), true); });
    // The mode is asked for at each change and not captured, because it can change during the life
    // of the view and decides whether an empty field disables the button.
    connect(FFindEdit, &QLineEdit::textChanged, this, [this] {
        fOndoMainView_::OndoUpdateFindButton(FindButton(), FFindEdit, Mode() == TZETScreenMode::smTouchScreen);
    });
    // Resizing the side panel can make it too narrow for the clock; eventFilter passes the event
    // on to UpdateClockVisibility.
    FRightPanel->installEventFilter(this);

    FInfolinePanel = new TMarletPanel(this);
    FInfolinePanel->setObjectName(QStringLiteral("InfolinePanel"));
    FInfolinePanel->setFixedHeight(32);
    auto* infoline = new QHBoxLayout(FInfolinePanel);
    infoline->setContentsMargins(8, 0, 8, 0);
    FInfolineLabel = new QLabel(FInfolinePanel);
    FInfolineLabel->setObjectName(QStringLiteral("InfolineLabel"));
    QFont infoFont(QStringLiteral("Segoe UI"));
    infoFont.setPixelSize(16);
    FInfolineLabel->setFont(infoFont);
    FInfolineLabel->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    infoline->addWidget(FInfolineLabel, 1);
    root->addWidget(FInfolinePanel);

    // Not started here: UpdateHeaderControls runs it only while the digital clock is shown. It
    // fires every 10 ms, but the label is touched only when the formatted text differs, which is
    // once a minute.
    FClockTimer = new QTimer(this);
    FClockTimer->setInterval(10);
    connect(FClockTimer, &QTimer::timeout, this, [this] {
        const QString text = platform::FormatDateTime(QStringLiteral("hh:mm"), platform::Clock::Now());
        if (FClockLabel->text() != text)
            FClockLabel->setText(text);
    });
    // The clock asks for its sector only while one is shown; this brings it
    // back once the time comes for one again.
    FSweepTimer = new QTimer(this);
    FSweepTimer->setInterval(1000);
    connect(FSweepTimer, &QTimer::timeout, this, [this] { UpdateSweepSector(); });
    FSweepTimer->start();
    // The header's layout is still empty at this point. This call puts the labels in, with the
    // logo on the left and no width for it until LayoutFullScreen knows the picture.
    ArrangeHeader(0, 0);
}

// ---------------------------------------------------------------------------
// State

TZETScreenMode TOndoMainViewForm::Mode() const
{
    // The view keeps no mode of its own. The host holds it, and without a host hook the view
    // behaves as in standard mode.
    return Host().Mode ? Host().Mode() : TZETScreenMode::smStandard;
}

QString TOndoMainViewForm::SelectedLink() const
{
    return Host().SelectedLink ? Host().SelectedLink() : QString();
}

void TOndoMainViewForm::SelectLink(const QString& ALink)
{
    if (Host().SelectLink)
        Host().SelectLink(ALink);
}

QWidget* TOndoMainViewForm::EmbeddedScreen() const
{
    return FFormContainer->EmbeddedForm();
}

bool TOndoMainViewForm::HeaderVisible() const
{
    // isHidden reports the header's own flag. isVisible would also be false whenever the window
    // around it is not shown.
    return !FHeaderPanel->isHidden();
}

// Returns the embedded form only if it is of AClass or derived from it, otherwise null. The
// static_casts in EmbedTimetable and RessourcenView rely on this check, and callers must be ready
// for null.
QWidget* TOndoMainViewForm::EmbedScreen(TMarletFormClass AClass, bool AShow)
{
    FFormContainer->CreateEmbeddedForm(AClass, false, AShow);
    TMarletForm* form = FFormContainer->EmbeddedForm();
    return form && form->FormClass()->InheritsFrom(AClass) ? form : nullptr;
}

// ---------------------------------------------------------------------------
// Screens

TStundenplanViewForm* TOndoMainViewForm::EmbedTimetable(bool AShow)
{
    return static_cast<TOndoStundenplanViewForm*>(
        EmbedScreen(TOndoStundenplanViewForm::StaticFormClass(), AShow));
}

// The timetable is embedded hidden, given its week and only then shown, so that it does not first
// appear with another week. The lock is the first local object and is released last, after
// UpdateButtons, so the whole change is painted at once.
void TOndoMainViewForm::StundenplanView()
{
    const fOndoMainView_::TOndoUpdateLockScope lock(fOndoMainView_::OndoLockWindow(this));
    SelectLink(fOndoMainView_::OndoLinkStundenplan);
    if (TStundenplanViewForm* view = EmbedTimetable(false)) {
        int32_t week = GetAktuelleWoche(GetPlan());
        // Today outside the plan's weeks: its first week rather than nothing.
        if (week == 0 && GetPlanWochenAnzahl(GetPlan()) > 0)
            week = 1;
        view->SelectWeek(week);
        view->show();
    }
    UpdateButtons();
}

void TOndoMainViewForm::VertretungsplanView()
{
    const fOndoMainView_::TOndoUpdateLockScope lock(fOndoMainView_::OndoLockWindow(this));
    SelectLink(fOndoMainView_::OndoLinkVertretungsplan);
    EmbedScreen(TOndoVertretungsplanViewForm::StaticFormClass(), true);
    UpdateButtons();
}

void TOndoMainViewForm::KalenderView()
{
    const fOndoMainView_::TOndoUpdateLockScope lock(fOndoMainView_::OndoLockWindow(this));
    SelectLink(fOndoMainView_::OndoLinkKalender);
    // Without a calendar class from the host the link is still selected, but the embedded screen
    // stays as it is.
    if (Host().CalendarScreen)
        EmbedScreen(Host().CalendarScreen, true);
    UpdateButtons();
}

void TOndoMainViewForm::RessourcenView()
{
    const fOndoMainView_::TOndoUpdateLockScope lock(fOndoMainView_::OndoLockWindow(this));
    SelectLink(fOndoMainView_::OndoLinkRessourcen);
    if (auto* screen = static_cast<TOndoRessourcenViewForm*>(
            EmbedScreen(TOndoRessourcenViewForm::StaticFormClass(), true)))
        screen->UpdateContent(nullptr);
    UpdateButtons();
}

// Shows the "jetzt" screen for teachers, classes or rooms. Selecting the navigation link is not
// done here but in GotoEinsatzplan.
void TOndoMainViewForm::EinsatzplanView(TZETOndoStartView AStartView)
{
    const fOndoMainView_::TOndoUpdateLockScope lock(fOndoMainView_::OndoLockWindow(this));
    // The layout "Matrix" (JetztLayout off) shows the deployment matrix,
    // otherwise the lists.
    TTesmarOptions* options = GetOptions();
    // Set before embedding so that the new screen finds its kind in the options while it is being
    // created.
    options->SetOndoStartView(AStartView);
    options->SetStartView(TZETStartView::vWillkommen);
    const TMarletFormClass screenClass = options->JetztLayout() == 0
                                             ? TOndoEinsatzplanViewForm::StaticFormClass()
                                             : TOndoRaumplanViewForm::StaticFormClass();
    auto* screen = dynamic_cast<TTesmarViewForm*>(EmbedScreen(screenClass, true));
    // The screen that went (the timetable, the substitutions) wrote its own
    // kind into the options as it closed: the rows are chosen by this one.
    options->SetOndoStartView(AStartView);
    options->SetStartView(TZETStartView::vWillkommen);
    if (screen)
        screen->UpdateContent(nullptr);
    UpdateButtons();
}

// The selected link is cleared because the plan was reached by a jump and not from the navigation.
// A null object still brings up the timetable but leaves it where it is.
void TOndoMainViewForm::GotoPlan(TZETPlanobjekt* APlanobjekt)
{
    const fOndoMainView_::TOndoUpdateLockScope lock(fOndoMainView_::OndoLockWindow(this));
    SelectLink(QString());
    if (TStundenplanViewForm* view = EmbedTimetable(true); view && APlanobjekt)
        view->GotoPlanobjekt(APlanobjekt, 0, false);
    UpdateButtons();
}

// Students are shown through the timetable of their class. The caption is set after it, so that
// the student's name is what remains there. The cast holds because EmbedTimetable embeds a
// TOndoStundenplanViewForm or returns null.
void TOndoMainViewForm::ShowStudent(TZETKlasse* AKlasse, const QString& ASchuelername)
{
    const fOndoMainView_::TOndoUpdateLockScope lock(fOndoMainView_::OndoLockWindow(this));
    SelectLink(QString());
    if (auto* view = static_cast<TOndoStundenplanViewForm*>(EmbedTimetable(true))) {
        view->ShowStudent(AKlasse, 0, false);
        view->SetCaption(ASchuelername);
    }
    UpdateButtons();
}

// Translates the start view into its link and asks the host, through its EinsatzplanView hook, to
// show the screen. Any other start view has no link, and then only the buttons are refreshed.
void TOndoMainViewForm::GotoEinsatzplan(TZETOndoStartView AStartView)
{
    QString link;
    switch (AStartView) {
    case TZETOndoStartView::svLehrereinsatz:
        link = fOndoMainView_::OndoLinkLehrerJetzt;
        break;
    case TZETOndoStartView::svKlasseneinsatz:
        link = fOndoMainView_::OndoLinkKlassenJetzt;
        break;
    case TZETOndoStartView::svRaumeinsatz:
        link = fOndoMainView_::OndoLinkRaeumeJetzt;
        break;
    default:
        break;
    }
    if (!link.isEmpty()) {
        SelectLink(link);
        if (Host().EinsatzplanView)
            Host().EinsatzplanView(AStartView);
    }
    UpdateButtons();
}

// Calls a parameterless method on the embedded timetable. The dynamic_cast turns the call into
// nothing while another screen, or none, is embedded, so the five commands below can be triggered
// at any time.
void TOndoMainViewForm::ForTimetable(void (TStundenplanViewForm::*AOperation)())
{
    if (auto* view = dynamic_cast<TStundenplanViewForm*>(EmbeddedScreen()))
        (view->*AOperation)();
}

void TOndoMainViewForm::GotoKlasse()
{
    ForTimetable(&TStundenplanViewForm::GotoKlasse);
}
void TOndoMainViewForm::GotoLehrer()
{
    ForTimetable(&TStundenplanViewForm::GotoLehrer);
}
void TOndoMainViewForm::GotoRaum()
{
    ForTimetable(&TStundenplanViewForm::GotoRaum);
}
void TOndoMainViewForm::BeginAutom()
{
    ForTimetable(&TStundenplanViewForm::BeginAutom);
}
void TOndoMainViewForm::StopAutom()
{
    ForTimetable(&TStundenplanViewForm::StopAutom);
}

// ---------------------------------------------------------------------------
// Modes and content

void TOndoMainViewForm::FullScreen(TZETScreenMode AValue)
{
    // The layout comes first because it hands the new mode to the host. The content update that
    // follows then works with the new mode and the new sizes.
    LayoutFullScreen(AValue);
    UpdateEmbeddedContent();
}

void TOndoMainViewForm::StandardScreen()
{
    LayoutStandardScreen();
    UpdateEmbeddedContent();
}

void TOndoMainViewForm::UpdateInfoline()
{
    UpdateHeaderControls();
}

// Applies the options to status text, both clocks, colours, button skin and info line.
// EmbeddedContent calls it each time, so changed options take effect with the next refresh of the
// content.
void TOndoMainViewForm::UpdateHeaderControls()
{
    const TTesmarOptions* options = GetOptions();
    FStatusLabel->setText(GetPlanStandText());
    const bool clock = !options->HideClock();
    // The clock needs the option and a side panel wider than 10 pixels; UpdateClockVisibility
    // applies the same limit when the panel is resized.
    FNewClock->setVisible(clock && FRightPanel->width() > 10);
    if (clock) {
        const platform::TFont& font = options->ClockFont();
        // An empty font name leaves the clock's present font in place.
        if (!font.Name.isEmpty())
            FNewClock->setFont(fOndoMainView_::OndoFont(font.Name, font.Size, font.Style));
        FNewClock->SetFontScaleFactor(options->ClockFontSize());
        FNewClock->SetColor(AccentColor);
    }
    const bool digital = options->DigitalClock();
    FClockLabel->setVisible(digital);
    if (digital) {
        // The fast timer costs something even when the text stays the same, so it runs only while
        // the label is shown.
        FClockTimer->start();
        // The digital clock has a font of its own: the analog clock's size
        // is a scale (100), far too large for a header line.
        FClockLabel->setFont(
            fOndoMainView_::OndoFont(options->DigitalClockFont(), options->DigitalClockFontSize()));
    } else {
        FClockTimer->stop();
    }
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(AccentColor));
    setPalette(palette);
    FFormContainer->SetColor(AccentColor);
    const QString skin = GetSkinNameByIndex(options->Skin());
    const platform::TSkinColors colors = platform::SkinColorsByName(skin);
    for (TMarletButton* button : FButtons) {
        button->setProperty("skinName", skin);
        button->SetColor(colors.RibbonFace);
        button->SetBorderColor(colors.AccentPart);
        // The caption in the skin's text colour: the palette's would be dark
        // on the dark face of a dark skin.
        QPalette buttonPalette = button->palette();
        // The Disabled group is left out on purpose: a disabled button keeps its own text colour
        // and can be told from an enabled one.
        for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive})
            buttonPalette.setColor(group, QPalette::ButtonText, ColorToQColor(colors.RibbonText));
        button->setPalette(buttonPalette);
    }
    FInfolinePanel->setVisible(options->ShowInfoline());
    FInfolinePanel->SetColor(TColor(options->InfolineBgColor()));
    FInfolineLabel->setText(Host().Infozeile ? Host().Infozeile() : QString());
    fOndoMainView_::OndoSetLabelColor(FInfolineLabel, TColor(options->InfolineTextColor()));
    // The options may have switched the sectors or the clock on or off, so the sector is worked
    // out anew without waiting for the next tick of FSweepTimer.
    UpdateSweepSector();
}

// Sets the visibility of the side panel's parts from mode and options. The public display shows no
// buttons, and student mode has no calendar, teachers or resources. Must run after each change of
// mode, of options or of the embedded screen.
void TOndoMainViewForm::UpdateButtons()
{
    const TTesmarOptions* options = GetOptions();
    const TZETScreenMode m = Mode();
    const bool standardOrKiosk = m == TZETScreenMode::smStandard || m == TZETScreenMode::smKiosk;
    const bool student = m == TZETScreenMode::smStudent;
    FSuchenPanel->setVisible(standardOrKiosk);
    FButtonsPanel->setVisible(m != TZETScreenMode::smPublicDisplay);
    // Without its buttons the scroll area would still show an empty bar.
    if (auto* scroller = FRightPanel->findChild<QScrollArea*>(QStringLiteral("ButtonsScroller")))
        scroller->setVisible(!FButtonsPanel->isHidden());
    // The last item of the layout is the stretch that CreateControls adds at the end. It gets
    // weight 1 while the buttons are hidden and 0 otherwise, so anything added to this layout
    // later has to go in before it.
    if (auto* right = static_cast<QVBoxLayout*>(FRightPanel->layout()))
        right->setStretch(right->count() - 1, FButtonsPanel->isHidden() ? 1 : 0);
    // On a touch screen the search field is hidden but this button stays, because there it opens
    // the keyboard dialog.
    FindButton()->setVisible(standardOrKiosk || m == TZETScreenMode::smTouchScreen);
    fOndoMainView_::OndoUpdateFindButton(FindButton(), FFindEdit, m == TZETScreenMode::smTouchScreen);
    KalenderViewButton()->setVisible(!options->NoTeacherSchedule() && !options->NoCalendar() && !student);
    // The calendar screen comes from above this library.
    KalenderViewButton()->setEnabled(Host().CalendarScreen != nullptr);
    KalenderViewButton()->setToolTip(Host().CalendarScreen ? QString() : platform::ResStr(fOndoMainView_::SOndoNoScreen));
    VertretungsplanButton()->setVisible(!options->NoStandIns());
    LehrerAktuellButton()->setVisible(!options->NoTeacherSchedule() && !student);
    // Without the hook the navigation item counts as visible.
    const bool ressourcenItem
        = !Host().NavItemVisible || Host().NavItemVisible(fOndoMainView_::OndoLinkRessourcen);
    RessourcenButton()->setVisible(ressourcenItem && !options->NoRessources() && !student);
    StundenplanViewButton()->setVisible(true);
    KlassenAktuellButton()->setVisible(true);
    RaeumeAktuellButton()->setVisible(true);
}

void TOndoMainViewForm::UpdateEmbeddedContent()
{
    EmbeddedContent(true);
}

void TOndoMainViewForm::RefreshEmbeddedContent()
{
    EmbeddedContent(false);
}

// Brings header, embedded screen and buttons up to date under one repaint lock. AUpdate chooses
// between the screen's UpdateContent and its RefreshContent. With no screen embedded, only header
// and buttons are done.
void TOndoMainViewForm::EmbeddedContent(bool AUpdate)
{
    const fOndoMainView_::TOndoUpdateLockScope lock(fOndoMainView_::OndoLockWindow(this));
    UpdateHeaderControls();
    // The timetable is no view of the base class; the other screens are.
    if (auto* view = dynamic_cast<TStundenplanViewForm*>(EmbeddedScreen())) {
        if (AUpdate)
            view->UpdateContent(nullptr);
        else
            view->RefreshContent();
    } else if (auto* screen = dynamic_cast<TTesmarViewForm*>(EmbeddedScreen())) {
        if (AUpdate)
            screen->UpdateContent(nullptr);
        else
            screen->RefreshContent();
    }
    UpdateButtons();
}

// Both entry points of the base class end in the embedded screen's RefreshContent; its
// UpdateContent is reached through FullScreen and StandardScreen.
void TOndoMainViewForm::UpdateContent(QObject*)
{
    RefreshEmbeddedContent();
}

void TOndoMainViewForm::RefreshContent()
{
    RefreshEmbeddedContent();
}

// Rebuilds the header row for a logo position: 1 puts it on the right, 2 in the middle, anything
// else on the left. Clock and picture come last in every arrangement. ALogoWidth is 0 when there
// is no picture.
void TOndoMainViewForm::ArrangeHeader(int32_t ALogoAlignment, int32_t ALogoWidth)
{
    auto* layout = static_cast<QHBoxLayout*>(FHeaderPanel->layout());
    // This deletes the layout items only. The widgets stay alive as children of the panel and are
    // added again below.
    while (layout->count() > 0)
        delete layout->takeAt(0);
    // Takes back the fixed widths that an earlier arrangement with the logo in the middle has left
    // on the titles.
    FHeader1Label->setMinimumWidth(0);
    FHeader1Label->setMaximumWidth(QWIDGETSIZE_MAX);
    FHeader2Label->setMinimumWidth(0);
    FHeader2Label->setMaximumWidth(QWIDGETSIZE_MAX);
    FLogoImage->setFixedWidth(ALogoWidth);
    switch (ALogoAlignment) {
    case 1:
        layout->addWidget(FHeader1Label);
        layout->addStretch(1);
        layout->addWidget(FHeader2Label);
        layout->addWidget(FLogoImage);
        break;
    case 2: {
        // Titles of one width left and right, the logo in the middle.
        const QScreen* screen = this->screen();
        const int32_t screenWidth = screen ? screen->geometry().width() : width();
        // On a screen 1920 wide with a logo of 200 each title gets (1920 - 200 - 80) / 2 = 820. A
        // very wide logo would make this negative, so it stops at 0.
        const int32_t titles = std::max(0, (screenWidth - ALogoWidth - 80) / 2);
        FHeader1Label->setFixedWidth(titles);
        FHeader2Label->setFixedWidth(titles);
        // Undoes the fixed width set above, so that the logo label can take up the remaining room
        // between the titles.
        FLogoImage->setMinimumWidth(ALogoWidth);
        FLogoImage->setMaximumWidth(QWIDGETSIZE_MAX);
        layout->addWidget(FHeader1Label);
        layout->addWidget(FLogoImage, 1);
        layout->addWidget(FHeader2Label);
        break;
    }
    default:
        layout->addWidget(FLogoImage);
        layout->addWidget(FHeader1Label);
        layout->addStretch(1);
        layout->addWidget(FHeader2Label);
        break;
    }
    layout->addWidget(FClockLabel);
    layout->addWidget(FImgPicture);
}

// The margin is placed above the whole column of buttons, not only above the search button.
void TOndoMainViewForm::ApplyButtonLayout(int32_t AHeight, int32_t AFontSize, int32_t AFindTopMargin)
{
    FButtonHeight = AHeight;
    for (TMarletButton* button : FButtons) {
        button->setFixedHeight(AHeight);
        QFont font = button->font();
        font.setPointSize(AFontSize);
        button->setFont(font);
    }
    if (auto* layout = static_cast<QVBoxLayout*>(FButtonsPanel->layout()))
        layout->setContentsMargins(0, AFindTopMargin, 0, 0);
}

void TOndoMainViewForm::LayoutFullScreen(TZETScreenMode AValue)
{
    const TTesmarOptions* options = GetOptions();
    // Has to happen before UpdateButtons at the end, which asks the host for the mode.
    if (Host().SetMode)
        Host().SetMode(AValue);
    FBorderWidth = options->FullScreenBorder();
    layout()->setContentsMargins(FBorderWidth, FBorderWidth, FBorderWidth, FBorderWidth);

    // One title or the logo option is enough for a header. Without either the panel is hidden and
    // its old contents are left untouched.
    const bool header = !options->UeberschriftLinks().isEmpty() || !options->UeberschriftRechts().isEmpty()
        || options->ShowLogo();
    FHeaderPanel->setVisible(header);
    if (header) {
        FHeaderPanel->Gradient().SetColorBegin(TColor(options->UeberschriftHintergrundFarbeVon()));
        FHeaderPanel->Gradient().SetColorEnd(TColor(options->UeberschriftHintergrundFarbeBis()));
        FHeaderPanel->setFixedHeight(std::max(1, int(options->UeberschriftHoehe())));
        FLogoImage->hide();
        int32_t logoWidth = 0;
        int32_t alignment = 0;
        if (options->ShowLogo()) {
            FLogoImage->clear();
            const QString file = QDir(OndoUserDataFolder()).filePath(options->LogoFileName());
            QPixmap picture;
            // An empty name, a path that is no file or a picture that cannot be read leaves the
            // logo label cleared and its width at 0, while the chosen alignment still applies.
            if (!options->LogoFileName().isEmpty() && QFileInfo(file).isFile() && picture.load(file)) {
                FLogoImage->setPixmap(picture);
                logoWidth = picture.width();
            }
            alignment = options->LogoAlignment();
        }
        ArrangeHeader(alignment, logoWidth);
        FLogoImage->setVisible(options->ShowLogo());
        FHeader1Label->show();
        FHeader2Label->show();
        FHeader1Label->setText(options->UeberschriftLinks());
        FHeader1Label->setFont(fOndoMainView_::OndoFont(
            options->UeberschriftLinksSchriftart(), options->UeberschriftLinksSchriftgroesse()));
        FHeader1Label->setAlignment(
            fOndoMainView_::OndoHorzAlignment(options->UeberschriftLinksAusrichtung()));
        FHeader2Label->setText(options->UeberschriftRechts());
        FHeader2Label->setFont(fOndoMainView_::OndoFont(
            options->UeberschriftRechtsSchriftart(), options->UeberschriftRechtsSchriftgroesse()));
        FHeader2Label->setAlignment(
            fOndoMainView_::OndoHorzAlignment(options->UeberschriftRechtsAusrichtung()));
        for (QLabel* label : { FHeader1Label, FHeader2Label, FClockLabel })
            fOndoMainView_::OndoSetLabelColor(label, TColor(options->UeberschriftTextfarbe()));
    }

    if (AValue == TZETScreenMode::smTouchScreen) {
        const QScreen* screen = this->screen();
        const QRect geometry = screen ? screen->geometry() : QRect(0, 0, width(), height());
        // The height is derived from the button panel's present height: 660 gives (660 - 60) / 10
        // = 60, and a screen in portrait format halves that to 30. Before the panel has a real
        // height the result can be 0 or negative, hence the lower limit of 1 below.
        int32_t height = (FButtonsPanel->height() - 60) / 10;
        if (geometry.height() > geometry.width())
            height /= 2;
        ApplyButtonLayout(std::max(1, height), 12, 44);
    } else {
        ApplyButtonLayout(36, 12, 0);
    }

    // The side panel closes only on a public display with the clock hidden, as nothing would be
    // left to see in it. A splitter 1200 wide with a panel of 185 is divided into 1015 and 185, or
    // 1200 and 0 when closed.
    const bool open = AValue != TZETScreenMode::smPublicDisplay || !options->HideClock();
    FSplitter->setSizes(
        { std::max(1, FSplitter->width() - (open ? FRightPanelWidth : 0)), open ? FRightPanelWidth : 0 });
    UpdateButtons();
}

// The way back from LayoutFullScreen: it resets the border, button height, font size and panel
// width that the full-screen layout may have changed. The info line is not touched here, because
// it depends on an option and not on the mode.
void TOndoMainViewForm::LayoutStandardScreen()
{
    if (Host().SetMode)
        Host().SetMode(TZETScreenMode::smStandard);
    FBorderWidth = 8;
    layout()->setContentsMargins(FBorderWidth, FBorderWidth, FBorderWidth, FBorderWidth);
    FHeaderPanel->hide();
    FImgPicture->hide();
    ApplyButtonLayout(36, 8, 0);
    FSplitter->setSizes({ std::max(1, FSplitter->width() - FRightPanelWidth), FRightPanelWidth });
    UpdateButtons();
}

// ---------------------------------------------------------------------------
// Clock

void TOndoMainViewForm::UpdateClockVisibility()
{
    // With the clock switched off nothing is done, so that resizing the panel cannot bring back
    // what UpdateHeaderControls has hidden.
    if (!GetOptions()->HideClock())
        FNewClock->setVisible(FRightPanel->width() > 10);
}

// Called every second by FSweepTimer and after each change of the options. It only switches the
// sector and sets its colour; the end time is fetched by the clock itself through
// GetSweepAngleTime. Plan settings that are null give no time frame and so no sector.
void TOndoMainViewForm::UpdateSweepSector()
{
    const TTesmarOptions* options = GetOptions();
    const TZETEinstellungen* settings = GetPlan()->Einstellungen();
    const TOndoSweepSector sector = OndoSweepSector(settings ? settings->Zeitrahmen() : nullptr,
        FNewClock->GetClockTime(), options->ClockStundenRestdauer(), options->ClockPausenRestdauer());
    FNewClock->SetShowSweepAngle(sector.Show && !options->HideClock());
    if (sector.Show)
        FNewClock->SetSweepAngleColor(sector.Color);
}

// The clock's callback. ATime is written only when there is a sector and keeps its value
// otherwise. When the sector has run out it is switched off here, and UpdateSweepSector switches
// it on again later.
void TOndoMainViewForm::GetSweepAngleTime(double& ATime)
{
    const TTesmarOptions* options = GetOptions();
    if (options->HideClock())
        return;
    const TZETEinstellungen* settings = GetPlan()->Einstellungen();
    const TOndoSweepSector sector = OndoSweepSector(settings ? settings->Zeitrahmen() : nullptr,
        FNewClock->GetClockTime(), options->ClockStundenRestdauer(), options->ClockPausenRestdauer());
    if (!sector.Show) {
        FNewClock->SetShowSweepAngle(false);
        return;
    }
    ATime = sector.Time;
    FNewClock->SetSweepAngleColor(sector.Color);
    FNewClock->SetShowSweepAngle(true);
}

// ---------------------------------------------------------------------------
// Find

bool TOndoMainViewForm::FindInList(
    const QString& AText, const TMarletDataList* AList, bool AByCodeOnly, bool AByStart)
{
    // The search by beginning ignores both AByCodeOnly and FExactOnly. The other search tries an
    // exact match first and a looser one only if that fails and FExactOnly is off.
    TZETStammobjekt* found = nullptr;
    if (AByStart) {
        found = FindStammobjektByAnfang(AText, AList);
    } else {
        found = FindStammobjektByText(AText, false, AByCodeOnly, AList);
        if (!found && !FExactOnly)
            found = FindStammobjektByText(AText, true, AByCodeOnly, AList);
    }
    if (!found)
        return false;
    // A hit that is no TZETPlanobjekt still counts as found and ends the search, but no plan is
    // opened and the typed text stays.
    if (auto* planobjekt = DataCast<TZETPlanobjekt>(found)) {
        GotoPlan(planobjekt);
        FFindEdit->clear();
    }
    return true;
}

namespace fOndoMainView_ {

// Sets a flag for the length of a scope.
struct TFindScope
{
    // Remembers the old value and puts it back at the end of the scope, also on an early return.
    // The flag is held by reference and must outlive this object.
    TFindScope(bool& AFlag, bool AValue)
        : Flag(AFlag)
        , Saved(AFlag)
    {
        Flag = AValue;
    }
    ~TFindScope() { Flag = Saved; }
    TFindScope(const TFindScope&) = delete;
    TFindScope& operator=(const TFindScope&) = delete;
    bool& Flag;
    bool Saved;
};

} // namespace fOndoMainView_

// Searches the plan's lists in two passes, exact matches first and loose ones second, and opens
// the first hit. Each pass starts with the lists that suit the screen being shown. Returns false
// for an empty text or when nothing was found.
bool TOndoMainViewForm::FindPlanobjekt(const QString& AText, bool AShowDialog)
{
    using fOndoMainView_::TFindScope;
    // A copy, from which only blanks at the end are removed: "R1 " becomes "R1", while a leading
    // blank stays part of the search text.
    QString text = AText;
    while (!text.isEmpty() && text.back().isSpace())
        text.chop(1);
    if (text.isEmpty())
        return false;
    const TZETPlan* plan = GetPlan();
    // With teacher timetables switched off no teacher may be found, so each step that searches the
    // teachers is tied to this flag.
    const bool lehrerOk = !GetOptions()->NoTeacherSchedule();
    enum TStep { Raeume, Klassen, LehrerCode, LehrerName, SchuelerText, SchuelerStart };
    auto run = [&](TStep AStep) {
        switch (AStep) {
        case Raeume:
            return FindInList(text, plan->Raeume(), true, false);
        case Klassen:
            return FindInList(text, plan->Klassen(), true, false);
        case LehrerCode:
            return lehrerOk && FindInList(text, plan->Lehrer(), true, false);
        case LehrerName:
            return lehrerOk && FindInList(text, plan->Lehrer(), false, false);
        case SchuelerText:
            return FindInList(text, plan->Schueler(), true, false);
        case SchuelerStart:
            return FindInList(text, plan->Schueler(), true, true);
        }
        return false;
    };
    // Stays empty when the current screen suggests no preference; then only the fixed sequences
    // below are used. With a class's timetable open, classes come before teachers; with a
    // teacher's open, teachers come before classes.
    std::vector<TStep> order;
    const QString link = SelectedLink();
    if (link == fOndoMainView_::OndoLinkStundenplan) {
        if (const auto* view = dynamic_cast<TStundenplanViewForm*>(EmbeddedScreen())) {
            const TZETStammobjekt* current = view->Stammobjekt();
            if (DataCast<TZETRaum>(current))
                order = { Raeume, LehrerCode, LehrerName };
            else if (DataCast<TZETKlasse>(current))
                order = { Klassen, LehrerCode, LehrerName };
            else if (DataCast<TZETLehrer>(current))
                order = { LehrerCode, LehrerName, Klassen };
            else if (DataCast<TZETSchueler>(current))
                order = { SchuelerText, SchuelerStart, LehrerCode, LehrerName, Klassen };
        }
    } else if (link == fOndoMainView_::OndoLinkKlassenJetzt) {
        order = { Klassen, LehrerCode, LehrerName };
    } else if (link == fOndoMainView_::OndoLinkLehrerJetzt) {
        order = { LehrerCode, LehrerName, Klassen };
    }
    // An exact code or short name wins over every partial or phonetic match,
    // whatever is shown: "SCH3" must not open SCH by its first letters, nor
    // "POH" a student whose name sounds alike. The steps keep their order.
    {
        // Limited to this block, because the second pass below needs the looser matches again.
        const TFindScope exactOnly(FExactOnly, true);
        // SchuelerStart is skipped since a search by beginning is never exact and FindInList does
        // not apply the flag to it.
        for (TStep step : order)
            if (step != SchuelerStart && run(step))
                return true;
        if (run(Raeume) || run(Klassen) || run(LehrerCode) || FindInList(text, plan->Faecher(), true, false)
            || FindInList(text, plan->Aufsichtsbereiche(), true, false)
            || FindInList(text, plan->Ressourcen(), true, false) || run(SchuelerText) || run(LehrerName))
            return true;
    }
    // Second pass, now with loose matches. Classes and teacher codes are matched loosely only if
    // they are in this order, because the fixed sequence after it does not contain them.
    for (TStep step : order)
        if (run(step))
            return true;
    if (run(Raeume) || FindInList(text, plan->Faecher(), true, false)
        || FindInList(text, plan->Aufsichtsbereiche(), true, false)
        || FindInList(text, plan->Ressourcen(), true, false) || run(SchuelerText)
        || (lehrerOk && FindInList(text, plan->Lehrer(), false, true)) || run(SchuelerStart))
        return true;
    // The selection is offered only after both passes have failed. The result remains false,
    // whatever is chosen there.
    if (AShowDialog && Host().Auswahl)
        Host().Auswahl();
    return false;
}

// Outside touch mode the typed name is searched and a miss leads to the selection dialog. On a
// touch screen the name comes from the keyboard dialog, and a miss does nothing further.
// Cancelling or confirming an empty text ends without a search.
void TOndoMainViewForm::FindButtonClick()
{
    if (Mode() != TZETScreenMode::smTouchScreen) {
        FindPlanobjekt(FFindEdit->text(), true);
        return;
    }
    QString text;
    const bool confirmed
        = OnExecuteKeyboardFind ? OnExecuteKeyboardFind(text) : ExecuteKeyboardFindDialog(text);
    if (confirmed && !text.isEmpty())
        FindPlanobjekt(text, false);
}

// ---------------------------------------------------------------------------
// Events

bool TOndoMainViewForm::event(QEvent* AEvent)
{
    if (AEvent->type() == TMarletMessageEvent::EventType()) {
        auto* message = static_cast<TMarletMessageEvent*>(AEvent);
        if (message->Msg == WM_GOTOPLANOBJEKT) {
            auto* object = reinterpret_cast<TZETPlanobjekt*>(message->LParam);
            const int32_t week = GetAktuelleWoche(GetPlan());
            // The current week goes into both the options and the shared scheduler selection
            // before the host is asked to show the plan, so that it opens with this week.
            GetOptions()->SetViewWeekIndex(week);
            SchedulerSelection().WeekIndex = week;
            if (Host().SetPlanobjekt)
                Host().SetPlanobjekt(object);
            if (Host().ShowPlan)
                Host().ShowPlan(object);
            return true;
        }
        if (message->Msg == WM_UPDATECONTENT || message->Msg == WM_REFRESHCONTENT) {
            // LParam names the sender and is only compared, not dereferenced. The view's own
            // messages are dropped here, which keeps it from refreshing itself in answer to them.
            if (reinterpret_cast<QObject*>(message->LParam) != this)
                RefreshEmbeddedContent();
            return true;
        }
    }
    return TTesmarViewForm::event(AEvent);
}

void TOndoMainViewForm::showEvent(QShowEvent* AEvent)
{
    TTesmarViewForm::showEvent(AEvent);
    // Mode or options may have changed while the view was hidden.
    UpdateButtons();
}

void TOndoMainViewForm::keyPressEvent(QKeyEvent* AEvent)
{
    if (AEvent->key() == Qt::Key_Escape) {
        if (Host().StandardScreen)
            Host().StandardScreen();
        // Accepted even without a host hook, so that the key is not passed on to the parent
        // widget.
        AEvent->accept();
        return;
    }
    TTesmarViewForm::keyPressEvent(AEvent);
}

bool TOndoMainViewForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FFindEdit && AEvent->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(AEvent)->key() == Qt::Key_Escape) {
        // The view sees its controls' keys first.
        if (Host().StandardScreen)
            Host().StandardScreen();
        // The key is used up here and does not reach the field.
        return true;
    }
    // The resize is only observed: it goes on to the base class and the panel still handles it.
    if (AWatched == FRightPanel && AEvent->type() == QEvent::Resize)
        UpdateClockVisibility();
    return TTesmarViewForm::eventFilter(AWatched, AEvent);
}
