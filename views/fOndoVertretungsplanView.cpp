/*
 * Shows one, two, four or six TVertretungsplanForm grids at once, each given its own run of school
 * days, and turns their pages on a timer. UpdateContent is the way to rebuild: it frees the old
 * grids, lets InitContent create containers with consecutive spans and restart the timer, and then
 * fills the grids. A timer tick goes through Timer and PageStep, which either turns pages or, once
 * the date has changed, rebuilds everything. FFormContainers ties these steps together; while it
 * is empty, the next show event triggers the build.
 */
#include "views/fOndoVertretungsplanView.h"

#include "controls/MarletCommands.h"
#include "controls/MarletDxRibbonForm.h"
#include "controls/MarletPanels.h"
#include "controls/uColors.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletUtils.h"
#include "plan/uPlandaten_Plan.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "plan/uZusatzkalender.h"
#include "views/ViewsShell.h"
#include "views/fOndoMainView.h"
#include "views/fVertretungsplanForm.h"
#include "views/uFilter.h"
#include "views/uGridLayout.h"
#include "views/uOptions.h"

#include <QDate>
#include <QEvent>
#include <QProgressBar>
#include <QTimer>
#include <QVBoxLayout>

#include <cmath>

namespace fOndoVertretungsplanView_ {

TOndoVertretungsplanViewForm* gOndoVertretungsplanView = nullptr;

// More school days than any plan has: a calendar that frees every day stops
// the count there instead of running on.
constexpr int32_t OvMaxTage = 4000;

// Monday is 1 and Sunday is 7, as QDate counts; the time of day is cut off first.
int32_t OvIsoWochentag(TZETDateTime ADate)
{
    return platform::DateTimeToQDateTime(std::floor(ADate)).date().dayOfWeek();
}

// ArrangeGrids has a placement for 1, 2 and 4 grids and puts other counts in three columns, so a
// new layout needs a case in both places.
int32_t OvGridsCount(TZETVertretungsplanLayout ALayout)
{
    switch (ALayout) {
    case TZETVertretungsplanLayout::vp2Plaene:
        return 2;
    case TZETVertretungsplanLayout::vp4Plaene:
        return 4;
    case TZETVertretungsplanLayout::vp6Plaene:
        return 6;
    default:
        return 1;
    }
}

} // namespace fOndoVertretungsplanView_

// Steps day by day until N school days after ADate have been counted; ADate itself does not count.
// In a five-day week, a Friday with N = 1 skips Saturday and Sunday and gives Monday. The result
// is a whole day without time, and N of zero or less gives ADate's own day. Without a plan, a
// five-day week without holidays is assumed.
TZETDateTime AddSchultage(const TZETPlan* APlan, TZETDateTime ADate, int32_t N)
{
    using namespace fOndoVertretungsplanView_;
    double day = std::floor(ADate);
    if (N <= 0)
        return day;
    const int32_t perWeek = APlan ? GetTageProWoche(APlan) : 5;
    int32_t counted = 0;
    for (int32_t step = 0; step < OvMaxTage; ++step) {
        day += 1;
        const int32_t weekday = OvIsoWochentag(day);
        const bool frei = (APlan && IstUnterrichtsfreierTag(APlan, day)) || (perWeek == 5 && weekday >= 6)
                          || (perWeek == 6 && weekday == 7);
        if (!frei && ++counted == N)
            return day;
    }
    return day;
}

// Tabs are looked up first because a negative index means the tab is not registered. Without a
// ribbon only the visibility flags change.
void OndoShowStartTab()
{
    TCommandRegistry* commands = MainCommands();
    if (!commands)
        return;
    for (const char* tab : { "CalendarRibbonTab", "StundenplanRibbonTab" })
        if (commands->FindTab(QString::fromLatin1(tab)) >= 0)
            commands->SetTabVisible(QString::fromLatin1(tab), false);
    if (commands->FindTab(QStringLiteral("StartRibbonTab")) >= 0) {
        commands->SetTabVisible(QStringLiteral("StartRibbonTab"), true);
        if (commands->Ribbon())
            commands->Ribbon()->SetActiveTab(commands->FindTab(QStringLiteral("StartRibbonTab")));
    }
}

TOndoVertretungsplanViewForm::TOndoVertretungsplanViewForm(QWidget* AOwner)
    : TTesmarViewForm(AOwner)
{
    fOndoVertretungsplanView_::gOndoVertretungsplanView = this;
    setObjectName(QStringLiteral("OndoVertretungsplanView"));
    QVBoxLayout* root = CreateScreenLayout(this);
    FHeaderPanel = CreateScreenHeader(this, root, 36, QStringLiteral("Tahoma"), 24);
    FHeaderPanel->SetColor(clHighlight);
    FHeaderPanel->hide();
    FClientPanel = new QWidget(this);
    FClientPanel->setObjectName(QStringLiteral("ClientPanel"));
    // The panel has no layout of its own, so the filter is what re-places the grids when it is
    // resized.
    FClientPanel->installEventFilter(this);
    root->addWidget(FClientPanel, 1);
    FProgressbarPanel = CreateProgressPanel(this, root, ProgressMax, FProgressBar);
    FTimer = new QTimer(this);
    FTimer->setObjectName(QStringLiteral("Timer"));
    connect(FTimer, &QTimer::timeout, this, [this] { Timer(); });
}

// Leaves this screen noted in the options as the start view. The timer stops first so that no tick
// reaches the grids being freed.
TOndoVertretungsplanViewForm::~TOndoVertretungsplanViewForm()
{
    FTimer->stop();
    TTesmarOptions* options = GetOptions();
    options->SetStartView(TZETStartView::vVertretungsplan);
    options->SetOndoStartView(TZETOndoStartView::svVertretungsplan);
    FreeGrids();
    // A newer instance may have registered itself already; its entry must stay.
    if (fOndoVertretungsplanView_::gOndoVertretungsplanView == this)
        fOndoVertretungsplanView_::gOndoVertretungsplanView = nullptr;
}

TOndoVertretungsplanViewForm* TOndoVertretungsplanViewForm::Instance()
{
    return fOndoVertretungsplanView_::gOndoVertretungsplanView;
}

// Gives nil for an index out of range and for a container whose embedded form is of another type
// or missing, so callers test the result.
TVertretungsplanForm* TOndoVertretungsplanViewForm::Grid(int32_t AIndex) const
{
    if (AIndex < 0 || AIndex >= GridsCount())
        return nullptr;
    return dynamic_cast<TVertretungsplanForm*>(FFormContainers[size_t(AIndex)]->EmbeddedForm());
}

void TOndoVertretungsplanViewForm::showEvent(QShowEvent* AEvent)
{
    TTesmarViewForm::showEvent(AEvent);
    SelectNavigation();
    // Only the first show builds the grids; showing the screen again keeps them and their current
    // page.
    if (FFormContainers.empty())
        UpdateContent(nullptr);
}

void TOndoVertretungsplanViewForm::SelectNavigation()
{
    if (TOndoMainViewForm::Host().SelectLink)
        TOndoMainViewForm::Host().SelectLink(QStringLiteral("Vertretungsplan"));
    OndoShowStartTab();
}

void TOndoVertretungsplanViewForm::RefreshContent()
{
    SelectNavigation();
    UpdateContent(nullptr);
}

void TOndoVertretungsplanViewForm::StandardScreen()
{
    UpdateContent(nullptr);
}

// The mode makes no difference here: the grids are rebuilt from the options and then repainted.
void TOndoVertretungsplanViewForm::FullScreen(TZETScreenMode)
{
    UpdateContent(nullptr);
    for (int32_t i = 0; i < GridsCount(); ++i)
        if (TVertretungsplanForm* grid = Grid(i))
            grid->update();
}

void TOndoVertretungsplanViewForm::UpdateContent(QObject*)
{
    const TScreenUpdateLock lock(this);
    const TTesmarOptions* options = GetOptions();
    // PageStep compares this day with the current one to notice midnight. It is today even when
    // the grids start on next week's Monday.
    FStartDate = std::floor(platform::Clock::Today());
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, ColorToQColor(AccentColor));
    setPalette(palette);
    setAutoFillBackground(true);
    QStringList header;
    if (options->NurGebaeude() && !options->GebaeudeFilter().isEmpty())
        header << options->GebaeudeFilter();
    if (options->NurTeam() && !options->TeamFilter().isEmpty())
        header << options->TeamFilter();
    FHeaderPanel->SetCaption(header.join(QStringLiteral(", ")));
    FHeaderPanel->setVisible(!header.isEmpty());
    FreeGrids();
    InitContent();
    for (int32_t i = 0; i < GridsCount(); ++i)
        if (TVertretungsplanForm* grid = Grid(i))
            grid->UpdateContent();
}

// The grids are cleared while their containers still exist, and the list is emptied afterwards
// because it would otherwise keep dangling pointers.
void TOndoVertretungsplanViewForm::FreeGrids()
{
    for (int32_t i = 0; i < GridsCount(); ++i)
        if (TVertretungsplanForm* grid = Grid(i))
            grid->Clear();
    for (TMarletFormContainer* container : FFormContainers)
        delete container;
    FFormContainers.clear();
}

void TOndoVertretungsplanViewForm::InitContent()
{
    using namespace fOndoVertretungsplanView_;
    const TTesmarOptions* options = GetOptions();
    const TZETPlan* plan = GetPlan();
    double start = platform::Clock::Now();
    // Past the plan week's last day the screen starts with next week's Monday.
    const int32_t weekday = OvIsoWochentag(start);
    // In a five-day week Saturday (6) adds 2 and Sunday (7) adds 1, both giving Monday. Otherwise
    // the first grid's start keeps the current time of day.
    if (GetTageProWoche(plan) < weekday)
        start = std::floor(start) + (8 - weekday);
    const int32_t count = OvGridsCount(options->VertretungsplanLayout());
    const int32_t tage = options->VertretungsplanTage();
    // Needed on a rebuild: if paging has been switched off since, the old timer would otherwise
    // keep running.
    FTimer->stop();
    for (int32_t i = 0; i < count; ++i) {
        auto* container = new TMarletFormContainer(FClientPanel);
        container->setObjectName(QStringLiteral("FormContainer%1").arg(i + 1));
        container->SetEmbeddedCached(false);
        FFormContainers.push_back(container);
        container->CreateEmbeddedForm(TVertretungsplanForm::StaticFormClass(), false, true);
        // With one day per grid the span ends at the next midnight, so Friday's grid does not take
        // in the weekend. With two days, a Friday start in a five-day week ends on Tuesday,
        // covering Friday and Monday, and the next grid begins on that Tuesday.
        const double finish = std::floor(tage == 1 ? start + 1 : AddSchultage(plan, start, tage));
        if (auto* grid = dynamic_cast<TVertretungsplanForm*>(container->EmbeddedForm()))
            grid->SetSpan(start, finish);
        container->show();
        start = AddSchultage(plan, start, tage);
    }
    ArrangeGrids();
    const uint16_t interval = options->VertretungsplanSeitenIntervall();
    if (options->VertretungsplanSeiteWeiterschalten() && interval != 0) {
        // With the progress bar in use the interval is milliseconds per bar step, otherwise
        // seconds per page: 20 means a tick every 20 ms or a page every 20 s.
        FTimer->setInterval(options->NextPage() ? int(interval) : int(interval) * 1000);
        FTimer->start();
        FProgressBar->setValue(0);
    }
    QPalette bar = FProgressBar->palette();
    bar.setColor(QPalette::Highlight, ColorToQColor(GridSchedulerColor(4)));
    FProgressBar->setPalette(bar);
    FProgressbarPanel->setVisible(FTimer->isActive() && options->NextPage());
}

// Places grids row by row. With two grids the right one takes the odd pixel: a width of 1001 gives
// 500 and 501. With six, index 4 lands in the second row, middle column.
void TOndoVertretungsplanViewForm::ArrangeGrids()
{
    const int w = FClientPanel->width();
    const int h = FClientPanel->height();
    const int32_t count = GridsCount();
    for (int32_t i = 0; i < count; ++i) {
        QRect r;
        switch (count) {
        case 1:
            r = QRect(0, 0, w, h);
            break;
        case 2:
            r = i == 0 ? QRect(0, 0, w / 2, h) : QRect(w / 2, 0, w - w / 2, h);
            break;
        case 4:
            r = QRect((i % 2) * (w / 2), (i / 2) * (h / 2), w / 2, h / 2);
            break;
        default:
            r = QRect((i % 3) * (w / 3), (i / 3) * (h / 2), w / 3, h / 2);
            break;
        }
        FFormContainers[size_t(i)]->setGeometry(r);
    }
}

bool TOndoVertretungsplanViewForm::eventFilter(QObject* AWatched, QEvent* AEvent)
{
    if (AWatched == FClientPanel && AEvent->type() == QEvent::Resize)
        ArrangeGrids();
    // The event is passed on, so the panel still handles its own resize.
    return TTesmarViewForm::eventFilter(AWatched, AEvent);
}

// With the bar in use, each tick moves it one step and the page turns on the tick that finds it
// full; without it, each tick turns the page. The option is read on each tick, but the timer's
// interval changes only on a rebuild.
void TOndoVertretungsplanViewForm::Timer()
{
    if (GetOptions()->NextPage()) {
        FProgressbarPanel->show();
        if (FProgressBar->value() < ProgressMax) {
            FProgressBar->setValue(FProgressBar->value() + 1);
            return;
        }
    } else {
        FProgressbarPanel->hide();
    }
    PageStep();
}

void TOndoVertretungsplanViewForm::PageStep()
{
    // The spans were computed from the old date, so a new day needs new grids, not just the next
    // page.
    if (std::floor(platform::Clock::Today()) != FStartDate) {
        RefreshContent();
        return;
    }
    NextPages();
}

void TOndoVertretungsplanViewForm::NextPages()
{
    // Starts the bar afresh for the new page; otherwise it would stay full and each further tick
    // would turn a page.
    FProgressBar->setValue(0);
    for (int32_t i = 0; i < GridsCount(); ++i)
        if (TVertretungsplanForm* grid = Grid(i))
            grid->NextPage();
}
