// The time view's view modes, its navigation through dates and through the
// calendar screen's objects, and the main-window commands it serves while it
// lives.
#include "calendar/fCalendarTimeView.h"

#include "calendar/fCalendarAufgabenView.h"
#include "calendar/fCalendarView.h"
#include "controls/MarletCommands.h"
#include "foundation/MarletDataObjects.h"
#include "plan/uDataUtils.h"
#include "plan/uDateTime.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Einstellungen.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Zeitrahmen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlaneintraege_Texte.h"
#include "plan/uPlaneintraege_Zeit.h"
#include "foundation/MarletDateTime.h"
#include "views/ViewsShell.h"
#include "views/uOptions.h"
#include "views/uReferences.h"
#include "views/uViewHost.h"

#include <QAction>
#include <QCalendarWidget>
#include <QDate>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

#include <cmath>

namespace fCalendarTimeView_Modes_ {

// A main-window command and the tag its handler reads.
struct TTaggedCommand
{
    // Looked up as Latin-1 text in the main window's command registry, so it must match the
    // registered name exactly. The setters below silently skip a name that is not found.
    const char* Name;
    // The number ranges of the tables do not overlap: 0 to 5, 10 to 15, 20 to 26, 70 to 73, 80 to
    // 83 and 90 to 93. SetTimeScale relies on this, since it serves two of the tables.
    int32_t Tag;
};
// The tags are the numeric values of TZETViewCalendar. SetViewMode casts them and ApplyViewOptions
// compares them with the current mode, so a change in the enumeration's order has to be repeated
// here.
const TTaggedCommand ViewCommands[] = {
    {"TagesansichtCommand", 0}, {"ArbeitswochenansichtCommand", 1}, {"WochenansichtCommand", 2},
    {"ZeitplanansichtCommand", 3}, {"MonatsansichtCommand", 4},    {"JahresansichtCommand", 5},
};
// The tag less 10 is the index handed to TimeScaleMinutes, both when a step is stored and when its
// check mark is set.
const TTaggedCommand TimeStepCommands[] = {
    {"TimeStep5MinutesCommand", 10},  {"TimeStep6MinutesCommand", 11},  {"TimeStep10MinutesCommand", 12},
    {"TimeStep15MinutesCommand", 13}, {"TimeStep30MinutesCommand", 14}, {"TimeStep60MinutesCommand", 15},
};
// For the timeline the tag less 20 is the unit, 0 to 5. The half-year (26) lies outside that range
// and counts in the year view only, where 24, 25 and 26 stand for 3, 12 and 6 months.
const TTaggedCommand ScaleCommands[] = {
    {"ZeitskalaHourCommand", 20},    {"ZeitskalaDayCommand", 21},  {"ZeitskalaWeekCommand", 22},
    {"ZeitskalaMonthCommand", 23},   {"ZeitskalaQuarterCommand", 24}, {"ZeitskalaYearCommand", 25},
    {"ZeitskalaHalfYearCommand", 26},
};
const TTaggedCommand DayCommands[] = {
    {"GotoWochenstartCommand", 70}, {"GotoPrevDayCommand", 71}, {"GotoNextDayCommand", 72},
    {"GotoWochenendeCommand", 73},
};
const TTaggedCommand PlanCommands[] = {
    {"GotoFirstPlanCommand", 80}, {"GotoPrevPlanCommand", 81}, {"GotoNextPlanCommand", 82},
    {"GotoLastPlanCommand", 83},
};
const TTaggedCommand WeekCommands[] = {
    {"GotoPrevWeekCommand", 90}, {"GotoThisWeekCommand", 91}, {"GotoNextWeekCommand", 92}, {"GotoDateCommand", 93},
};

const char* const SKeineRessourcen = "Ressourcen werden in der Kalenderansicht nicht gebucht.";
const char* const SKeineGruppierung = "Der Kalender zeigt immer nur ein Planobjekt.";

// Day numbers count from 30 December 1899, a Saturday, so adding 5 makes the remainder 0 on a
// Monday. For day 45000, a Wednesday, (45000 + 5) % 7 is 2 and the result is 44998. A time of day
// in ADay is dropped.
double MondayOf(double ADay)
{
    const double day = std::floor(ADay);
    return day - ((int64_t(day) + 5) % 7);
}

// Goes through QDate because months differ in length. QDate takes the last valid day when the
// target month is shorter, so 31 January plus one month gives the end of February. The time of day
// is lost.
double AddMonths(double ADay, int32_t N)
{
    const QDate base(1899, 12, 30);
    return double(base.daysTo(base.addDays(int64_t(std::floor(ADay))).addMonths(N)));
}

} // namespace fCalendarTimeView_Modes_

// --- View modes ---------------------------------------------------------------

void TCalendarTimeViewForm::SetViewMode(int32_t AMode)
{
    // Checked before the cast, so that no number outside the enumeration reaches the options. This
    // holds as long as vcaYear stays the last value.
    if (AMode < 0 || AMode > int32_t(TZETViewCalendar::vcaYear))
        return;
    // The option is written first because ApplyViewMode takes no argument and reads the mode back
    // from there.
    GetOptions()->SetViewCalendar(TZETViewCalendar(AMode));
    ApplyViewMode();
}

// Brings the scheduler in line with the stored view mode while staying on the day the user was
// working on. Besides SetViewMode it can be called alone when the options have changed elsewhere.
void TCalendarTimeViewForm::ApplyViewMode()
{
    const TTesmarOptions* options = GetOptions();
    // The catch block below closes this bracket too; without it an exception would leave the
    // scheduler in its update state. ApplyViewOptions opens a second bracket inside this one, so
    // the two must nest.
    FScheduler->BeginUpdate();
    try {
        // An empty selection has its finish at its start. In that case today is the day to show,
        // otherwise the day on which the selection begins.
        const bool selected = FScheduler->SelectionFinish() > FScheduler->SelectionStart();
        const double date = std::floor(selected ? FScheduler->SelectionStart() : platform::Clock::Today());
        // The names do not line up: vcaWeek is the scheduler's work week, while vcaWeeks is its
        // full week view.
        switch (options->ViewCalendar()) {
        case TZETViewCalendar::vcaDay: FScheduler->SetViewType(TSchedulerViewType::svDay); break;
        case TZETViewCalendar::vcaWeek: FScheduler->SetViewType(TSchedulerViewType::svWorkWeek); break;
        case TZETViewCalendar::vcaWeeks: FScheduler->SetViewType(TSchedulerViewType::svWeek); break;
        case TZETViewCalendar::vcaTimegrid: FScheduler->SetViewType(TSchedulerViewType::svTimeline); break;
        case TZETViewCalendar::vcaMonth: FScheduler->SetViewType(TSchedulerViewType::svMonth); break;
        case TZETViewCalendar::vcaYear: FScheduler->SetViewType(TSchedulerViewType::svYear); break;
        }
        FScheduler->SetDate(date);
        if (FDateNavigator) {
            const QDate d = QDate(1899, 12, 30).addDays(int64_t(date));
            FDateNavigator->setSelectedDate(d);
        }
        // Needs the view mode just applied, as time step, scale unit and the visible commands all
        // depend on it.
        ApplyViewOptions();
    } catch (...) {
        FScheduler->EndUpdate();
        throw;
    }
    FScheduler->EndUpdate();
    UpdateCommands();
}

// Carries the stored options over to the scheduler and to the ribbon's check marks and visibility,
// without changing an option itself. SetTimeScale and ObjectNavigation call it again after they
// have changed an option or the shown object.
void TCalendarTimeViewForm::ApplyViewOptions()
{
    using namespace fCalendarTimeView_Modes_;
    const TTesmarOptions* options = GetOptions();
    const TZETViewCalendar mode = options->ViewCalendar();
    FScheduler->BeginUpdate();
    // 1. The work time: widened to the shown object's time frame.
    double workStart = FOptions.WorkTimeStart;
    // Both times are fractions of a day. A time frame from 7:30 to 16:00 moves a work time of 8:00
    // to 17:00 to 7:30 to 17:00: the time frame can widen the hours of the options but not narrow
    // them.
    double workFinish = FOptions.WorkTimeFinish;
    // With no object, or one that is not a TZETPlanobjekt, the hours of the options stay as they
    // are.
    if (const auto* po = DataCast<TZETPlanobjekt>(CurrentPlanobjekt())) {
        const TZETZeitrahmen* zr = po->Zeitrahmen();
        // An object without a time frame of its own uses the one from the plan's settings. A plan
        // or settings may be missing, which again leaves the options' hours.
        if (!zr && GetPlan() && GetPlan()->Einstellungen())
            zr = GetPlan()->Einstellungen()->Zeitrahmen();
        if (zr) {
            const double begin = GetZeitrahmenBeginn(zr);
            const double end = GetZeitrahmenEnde(zr);
            // Subtracting the floor removes a date part, so that only times of day are compared.
            // An end of 0 is taken as not set and skipped below.
            workStart = std::min(workStart, begin - std::floor(begin));
            if (end > 0)
                workFinish = std::max(workFinish, end - std::floor(end));
        }
    }
    FScheduler->SetWorkTime(workStart, workFinish);
    // The caption depends on the shown object, which ObjectNavigation has changed just before it
    // calls this method.
    UpdateHeader();
    // 2. One resource at most: no grouping.
    SetCommandChecked("ResourceViewNoneCommand", true);
    // 3. to 5.
    SetCommandChecked("CalendarBWCommand", options->ViewBlackAndWhiteCalendar());
    // Stepping by single days is offered in the day view only.
    for (const TTaggedCommand& c : DayCommands)
        SetCommandVisible(c.Name, mode == TZETViewCalendar::vcaDay);
    for (const TTaggedCommand& c : ViewCommands)
        SetCommandChecked(c.Name, c.Tag == int32_t(mode));
    // 6. Work days.
    FScheduler->SetWorkDays({1, 2, 3, 4, 5, 6});
    // 7. By mode.
    auto checkStep = [this](int32_t AMinutes) {
        // Compares minutes rather than tags, since the option stores minutes. A stored step that
        // matches no command leaves them all unchecked.
        for (const TTaggedCommand& c : TimeStepCommands)
            SetCommandChecked(c.Name, TimeScaleMinutes(c.Tag - 10) == AMinutes);
    };
    auto showSteps = [this](bool AVisible) {
        for (const TTaggedCommand& c : TimeStepCommands)
            SetCommandVisible(c.Name, AVisible);
    };
    // Takes the tags to show and hides the remaining scale commands, so an empty list hides the
    // whole group.
    auto showScales = [this](std::initializer_list<int32_t> AVisible) {
        for (const TTaggedCommand& c : ScaleCommands)
            SetCommandVisible(c.Name, std::find(AVisible.begin(), AVisible.end(), c.Tag) != AVisible.end());
    };
    switch (mode) {
    // Day and work week share one time step and one work-time setting, so changing the step in one
    // view changes it in the other.
    case TZETViewCalendar::vcaDay:
    case TZETViewCalendar::vcaWeek:
        FScheduler->SetTimeScale(options->ViewDayTimeScale());
        FScheduler->SetWorkTimeOnly(options->ViewDayWorkTimeOnly());
        checkStep(options->ViewDayTimeScale());
        SetCommandEnabled("ZeitskalaCommand", false);
        showSteps(true);
        showScales({});
        break;
    case TZETViewCalendar::vcaTimegrid: {
        FScheduler->SetWorkTimeOnly(options->ViewTimeGridWorkTimeOnly());
        FScheduler->SetTimelineWorkDaysOnly(options->ViewTimeGridWorkDaysOnly());
        // Keeps a stored unit outside 0 to 5 from becoming an invalid TSchedulerTimelineUnit. The
        // clamped value also drives the check marks, so these agree with what the scheduler shows.
        const int32_t unit = std::clamp(int32_t(options->ViewTimeGridMajorUnit()), 0, 5);
        FScheduler->SetTimelineUnit(TSchedulerTimelineUnit(unit));
        FScheduler->SetTimeScale(options->ViewTimeGridTimeScale());
        for (const TTaggedCommand& c : ScaleCommands)
            SetCommandChecked(c.Name, c.Tag - 20 == unit);
        checkStep(options->ViewTimeGridTimeScale());
        SetCommandEnabled("ZeitskalaCommand", true);
        showSteps(true);
        // The hour, tag 20, is left out of the offer, although a stored unit of 0 is still
        // applied.
        showScales({21, 22, 23, 24, 25});
        break;
    }
    // These views have no adjustable time scale, so both command groups disappear.
    case TZETViewCalendar::vcaWeeks:
    case TZETViewCalendar::vcaMonth:
        SetCommandEnabled("ZeitskalaCommand", false);
        showSteps(false);
        showScales({});
        break;
    case TZETViewCalendar::vcaYear: {
        const int32_t months = options->ViewYearScale();
        FScheduler->SetYearMonths(months);
        // Visits the whole table, so that check marks left over from the timeline's units are
        // cleared as well.
        for (const TTaggedCommand& c : ScaleCommands)
            SetCommandChecked(c.Name, (c.Tag == 24 && months == 3) || (c.Tag == 25 && months == 12) ||
                                          (c.Tag == 26 && months == 6));
        SetCommandEnabled("ZeitskalaCommand", true);
        showSteps(false);
        showScales({24, 25, 26});
        break;
    }
    }
    // 8. The weekend of the week and the month views.
    FScheduler->SetCompressWeekend(options->ViewWeeksCompressWeekend());
    // Set in whatever mode is active, so the values are already in place when the user changes to
    // a week or month view.
    FScheduler->SetHideWeekend(options->ViewWeeksHideWeekend());
    FScheduler->EndUpdate();
}

// Serves the time steps and the scale units alike. The scheduler's current view decides which
// option a tag is written to; the day views and the timeline keep separate steps. A tag that does
// not fit the view changes no option.
void TCalendarTimeViewForm::SetTimeScale(int32_t ATag)
{
    TTesmarOptions* options = GetOptions();
    switch (FScheduler->ViewType()) {
    case TSchedulerViewType::svDay:
    case TSchedulerViewType::svWorkWeek:
        if (ATag >= 10 && ATag <= 15)
            options->SetViewDayTimeScale(TimeScaleMinutes(ATag - 10));
        break;
    case TSchedulerViewType::svTimeline:
        if (ATag >= 10 && ATag <= 15)
            options->SetViewTimeGridTimeScale(TimeScaleMinutes(ATag - 10));
        // "Halbjahr" is never offered here: the units end at the year.
        else if (ATag >= 20 && ATag <= 25)
            options->SetViewTimeGridMajorUnit(TZETTimeScaleUnit(ATag - 20));
        break;
    case TSchedulerViewType::svYear:
        if (ATag == 24)
            options->SetViewYearScale(3);
        else if (ATag == 25)
            options->SetViewYearScale(12);
        else if (ATag == 26)
            options->SetViewYearScale(6);
        break;
    default: break;
    }
    // Also runs when nothing was stored. Triggering a checkable action toggles its check mark, and
    // this sets the marks back to what the options say.
    ApplyViewOptions();
    UpdateCommands();
}

// --- Navigation ----------------------------------------------------------------

void TCalendarTimeViewForm::GotoDate(double ADate)
{
    FScheduler->BeginUpdate();
    FScheduler->SetDate(ADate);
    const double day = std::floor(ADate);
    // The step is in minutes and a day has 1440 of them, so 30 minutes become 30 / 1440, a 48th of
    // a day.
    const double step = FScheduler->TimeScale() / 1440.0;
    // When only the work time is shown, midnight has no cell to select, so the selection starts
    // with the work time instead.
    const double start = day + (FScheduler->WorkTimeOnly() ? FScheduler->WorkStart() : 0);
    FScheduler->SetSelection(start, start + step);
    FScheduler->EndUpdate();
    if (FDateNavigator)
        FDateNavigator->setSelectedDate(QDate(1899, 12, 30).addDays(int64_t(day)));
    UpdateCommands();
}

void TCalendarTimeViewForm::DayNavigation(int32_t ATag)
{
    using namespace fCalendarTimeView_Modes_;
    const bool selected = FScheduler->SelectionFinish() > FScheduler->SelectionStart();
    // SelectionStart may carry a time of day. GotoDate and MondayOf round it down where they need
    // the plain day.
    const double base = selected ? FScheduler->SelectionStart() : platform::Clock::Today();
    switch (ATag) {
    case 70: GotoDate(MondayOf(base)); break;
    case 71: GotoDate(base - 1); break;
    case 72: GotoDate(base + 1); break;
    // One millisecond before the following Monday, which is still Sunday. From day 45000 the
    // Monday is 44998, and just under 45005 is rounded down to 45004 for the selection.
    case 73: GotoDate(MondayOf(base) + 7 - 1.0 / 86400000.0); break;
    default: break;
    }
}

// Moves the shown period by N steps, backwards when N is negative. Unlike GotoDate it leaves the
// selection and the date navigator alone.
void TCalendarTimeViewForm::ShiftPeriod(int32_t N)
{
    using namespace fCalendarTimeView_Modes_;
    const double first = FScheduler->FirstVisibleDay();
    // The first day shown; the month view begins before the month it shows.
    const double from = FScheduler->ViewType() == TSchedulerViewType::svMonth ? FScheduler->Date() : first;
    FScheduler->BeginUpdate();
    switch (GetOptions()->ViewCalendar()) {
    case TZETViewCalendar::vcaDay: FScheduler->SetDate(from + N); break;
    case TZETViewCalendar::vcaWeek:
    case TZETViewCalendar::vcaWeeks:
    // Work week, week and timeline move by whole weeks counted from a Monday. From day 45000 with
    // N = -1 the new date is 44998 - 7 = 44991.
    case TZETViewCalendar::vcaTimegrid: FScheduler->SetDate(MondayOf(from) + 7 * N); break;
    case TZETViewCalendar::vcaMonth: FScheduler->SetDate(AddMonths(from, N)); break;
    // The year view does not move by periods; GotoToday leaves its date alone too.
    case TZETViewCalendar::vcaYear: break;
    }
    FScheduler->EndUpdate();
    UpdateCommands();
}

void TCalendarTimeViewForm::GotoToday()
{
    if (GetOptions()->ViewCalendar() != TZETViewCalendar::vcaYear) {
        FScheduler->BeginUpdate();
        FScheduler->SetDate(platform::Clock::Today());
        FScheduler->EndUpdate();
    }
    // Reloads in the year view as well, where the date has not changed. ShiftPeriod does no such
    // reload.
    LoadEvents();
    UpdateCommands();
}

// Previous and next go through ShiftPeriod and therefore follow the view mode: in the day view
// they move one day and in the month view one month, despite the command names.
void TCalendarTimeViewForm::WeekCommand(int32_t ATag)
{
    switch (ATag) {
    case 90: ShiftPeriod(-1); break;
    case 91: GotoToday(); break;
    case 92: ShiftPeriod(1); break;
    case 93:
        if (FDateNavigator)
            GotoDate(double(QDate(1899, 12, 30).daysTo(FDateNavigator->selectedDate())));
        break;
    default: break;
    }
}

// Moves through the calendar screen's object list and shows the object it lands on. At either end
// the index stays where it is, but the object is still selected and loaded again.
void TCalendarTimeViewForm::ObjectNavigation(int32_t ATag)
{
    TCalendarViewForm* screen = TCalendarViewForm::Instance();
    if (!screen)
        return;
    TZETViewInfo* info = screen->MasterViewInfo();
    const TZETStammobjektliste* list = info->StammobjektListe();
    const int32_t count = list ? list->Count() : 0;
    int32_t index = screen->ItemIndex();
    switch (ATag) {
    case 80:
        // A negative index means that no object is selected. First and previous then do nothing,
        // whereas next goes from -1 to 0 and last goes to the end, provided the list is not empty.
        if (index < 0)
            return;
        index = 0;
        break;
    case 81:
        if (index < 0)
            return;
        if (index > 0)
            --index;
        break;
    case 82:
        if (count == 0)
            return;
        if (index < count - 1)
            ++index;
        break;
    case 83:
        if (count == 0)
            return;
        index = count - 1;
        break;
    default: return;
    }
    // The order matters: SelObject has to run before Stammobjekt is asked for the new object, and
    // the master object must be set before the events are loaded and the work time is derived from
    // it.
    screen->SetItemIndex(index);
    info->SelObject(index);
    SetMasterPlanobjekt(info->Stammobjekt());
    LoadEvents();
    ApplyViewOptions();
    UpdateCommands();
}

QString TCalendarTimeViewForm::HeaderText() const
{
    const TZETDataObject* o = CurrentPlanobjekt();
    return o ? GetObjektAnzeigetext(o, false) : QStringLiteral("Kalender");
}

QString TCalendarTimeViewForm::GroupText() const
{
    const TCalendarViewForm* screen = TCalendarViewForm::Instance();
    // Empty without a resource, that is, while no object's plan is loaded into the view, and also
    // without a calendar screen.
    return FResource && screen ? screen->MasterViewInfo()->Name() : QString();
}

void TCalendarTimeViewForm::UpdateHeader()
{
    if (FHeaderButton)
        FHeaderButton->setText(HeaderText());
    if (FGruppenLabel)
        FGruppenLabel->setText(GroupText());
}

// AKind is 0 for classes, 1 for teachers and anything else for rooms. UpdateRibbonCommands enables
// the three commands by the same two sources, so both places have to change together.
void TCalendarTimeViewForm::ShowOtherCalendar(int32_t AKind)
{
    // The selected plan entry's first class, teacher or room, else the
    // plan's first one.
    TZETPlan* plan = GetPlan();
    TCalendarViewForm* screen = TCalendarViewForm::Instance();
    if (!plan || !screen)
        return;
    TZETStammobjekt* target = nullptr;
    if (TZETPlaneintrag* p = SelectedPlaneintrag()) {
        // The casts give the three list types a common base, which the conditional operator needs.
        const TMarletDataList* list = AKind == 0 ? static_cast<const TMarletDataList*>(p->Klassen())
                                      : AKind == 1 ? static_cast<const TMarletDataList*>(p->Lehrer())
                                                   : static_cast<const TMarletDataList*>(p->Raeume());
        if (list && list->Count() > 0)
            target = DataCast<TZETStammobjekt>(list->GetItem(0));
    }
    // Also reached when the selected entry has an empty list or its first item is not a
    // TZETStammobjekt.
    if (!target) {
        const TMarletDataList* list = AKind == 0 ? static_cast<const TMarletDataList*>(plan->Klassen())
                                      : AKind == 1 ? static_cast<const TMarletDataList*>(plan->Lehrer())
                                                   : static_cast<const TMarletDataList*>(plan->Raeume());
        if (list && list->Count() > 0)
            target = DataCast<TZETStammobjekt>(list->GetItem(0));
    }
    if (target)
        screen->ShowCalendar(target);
}

// --- The ribbon ------------------------------------------------------------------

void TCalendarTimeViewForm::BindCommand(const char* AName, std::function<void()> AHandler)
{
    // The binder keeps the bindings for this form until ReleaseRibbon. An empty handler is allowed
    // and claims a command that does nothing of its own here.
    FRibbonCommands.Bind(this, AName, std::move(AHandler));
}

// This and the next three setters do nothing when there is no registry or no such command, so
// callers can name commands without checking first.
void TCalendarTimeViewForm::SetCommandEnabled(const char* AName, bool AEnabled)
{
    if (TCommandRegistry* commands = MainCommands(); commands && commands->Find(QString::fromLatin1(AName)))
        commands->SetEnabled(QString::fromLatin1(AName), AEnabled);
}

void TCalendarTimeViewForm::SetCommandVisible(const char* AName, bool AVisible)
{
    if (TCommandRegistry* commands = MainCommands(); commands && commands->Find(QString::fromLatin1(AName)))
        commands->SetVisible(QString::fromLatin1(AName), AVisible);
}

void TCalendarTimeViewForm::SetCommandChecked(const char* AName, bool AChecked)
{
    if (TCommandRegistry* commands = MainCommands(); commands && commands->Find(QString::fromLatin1(AName))) {
        // Only a checkable QAction can be checked, so this has to come before SetChecked.
        commands->Command(QString::fromLatin1(AName))->setCheckable(true);
        commands->SetChecked(QString::fromLatin1(AName), AChecked);
    }
}

void TCalendarTimeViewForm::SetCommandReason(const char* AName, const QString& AReason)
{
    if (TCommandRegistry* commands = MainCommands(); commands && commands->Find(QString::fromLatin1(AName)))
        commands->SetUnavailable(QString::fromLatin1(AName), AReason);
}

void TCalendarTimeViewForm::BindRibbon()
{
    using namespace fCalendarTimeView_Modes_;
    TCommandRegistry* commands = MainCommands();
    // A second call while the commands are bound returns here, which keeps handlers from being
    // bound twice. ReleaseRibbon has to run in between.
    if (!commands || !FRibbonCommands.Empty())
        return;
    commands->SetBarVisible(QStringLiteral("BarManager_KalenderEventsBar"), true);
    commands->SetBarVisible(QStringLiteral("BarManager_KalenderAnsichtBar"), true);
    commands->SetBarVisible(QStringLiteral("BarManager_PlanansichtBar"), false);
    commands->SetBarVisible(QStringLiteral("BarManager_ListBar"), false);
    commands->SetTabVisible(QStringLiteral("StartRibbonTab"), false);
    commands->SetTabVisible(QStringLiteral("StundenplanRibbonTab"), false);
    commands->SetTabVisible(QStringLiteral("CalendarRibbonTab"), true);

    // The tag is copied into the handler, so it does not depend on the loop's reference.
    for (const TTaggedCommand& c : ViewCommands)
        BindCommand(c.Name, [this, tag = c.Tag] { SetViewMode(tag); });
    for (const TTaggedCommand& c : TimeStepCommands)
        BindCommand(c.Name, [this, tag = c.Tag] { SetTimeScale(tag); });
    for (const TTaggedCommand& c : ScaleCommands)
        BindCommand(c.Name, [this, tag = c.Tag] { SetTimeScale(tag); });
    for (const TTaggedCommand& c : DayCommands)
        BindCommand(c.Name, [this, tag = c.Tag] { DayNavigation(tag); });
    for (const TTaggedCommand& c : PlanCommands)
        BindCommand(c.Name, [this, tag = c.Tag] { ObjectNavigation(tag); });
    for (const TTaggedCommand& c : WeekCommands)
        BindCommand(c.Name, [this, tag = c.Tag] { WeekCommand(tag); });
    // "Mein Stundenplan" and "Optionen" keep the main window's handlers,
    // which ask for the calendar screen.
    BindCommand("GotoKlasseCommand", [this] { ShowOtherCalendar(0); });
    BindCommand("GotoLehrerCommand", [this] { ShowOtherCalendar(1); });
    BindCommand("GotoRaumCommand", [this] { ShowOtherCalendar(2); });
    BindCommand("CalendarOnlyCommand", [] {
        if (TCalendarViewForm* screen = TCalendarViewForm::Instance())
            screen->ShowCalendar(static_cast<TZETViewInfo*>(nullptr));
    });
    BindCommand("CalendarExportCommand", [this] { ExportScheduler(); });
    BindCommand("CalendarBWCommand", [this] {
        TCommandRegistry* registry = MainCommands();
        // The action has already toggled when its handler runs, so its check mark is the new
        // value. It is stored in the program's options and in the form's own copy, because
        // UpdateContent works with the form's state.
        const bool down = registry && registry->Command(QStringLiteral("CalendarBWCommand"))->isChecked();
        GetOptions()->SetViewBlackAndWhiteCalendar(down);
        FOptions.ViewBlackAndWhiteCalendar = down;
        UpdateContent();
    });
    BindCommand("NeuerKalenderTerminCommand", [this] {
        const TZETViewCalendar mode = GetOptions()->ViewCalendar();
        // In the day and work week views the new entry gets times; in the other modes it is
        // created as an all-day entry.
        NewKalendereintrag(mode != TZETViewCalendar::vcaDay && mode != TZETViewCalendar::vcaWeek);
    });
    BindCommand("KalenderNeuesAllDayEventCommand", [this] { NewKalendereintrag(true); });
    BindCommand("NeueAufgabeCommand", [this] { NeueAufgabe(); });
    BindCommand("KalenderTerminBearbeitenCommand", [this] { EditKalendereintrag(); });
    BindCommand("KalenderTerminLoeschenCommand", [this] { DeleteSelected(); });
    BindCommand("TerminDuplizierenCommand", [this] { DuplicateSelected(); });
    BindCommand("CalendarPrintCommand", [this] { PrintScheduler(); });
    BindCommand("CalendarPreviewCommand", [this] { PrintPreview(); });
    BindCommand("CalendarPageSetupCommand", [this] { PageSetup(); });
    BindCommand("CalendarReportCommand", [this] { PrintFormat(); });
    // Commands from here on are bound without a handler: some only open a group, others are given
    // a reason below for being unavailable.
    BindCommand("KalenderNeuCommand", nullptr);
    BindCommand("ZeitskalaCommand", nullptr);
    BindCommand("GotoOtherCommand", nullptr);
    BindCommand("ResourceViewNoneCommand", nullptr);
    BindCommand("ResourceViewByDateCommand", nullptr);
    BindCommand("ResourceViewByResourceCommand", nullptr);
    BindCommand("RessourcenZuordnenCommand", nullptr);
    BindCommand("GotoOtherPositionCommand", nullptr);
    BindCommand("CalendarSyncCommand", nullptr);
    // What has no work here keeps its reason.
    SetCommandReason("RessourcenZuordnenCommand", QString::fromUtf8(SKeineRessourcen));
    SetCommandReason("ResourceViewNoneCommand", QString::fromUtf8(SKeineGruppierung));
    SetCommandReason("ResourceViewByDateCommand", QString::fromUtf8(SKeineGruppierung));
    SetCommandReason("ResourceViewByResourceCommand", QString::fromUtf8(SKeineGruppierung));
    SetCommandReason("GotoOtherPositionCommand", QString::fromUtf8(SKeineGruppierung));
    for (const char* name : {"CalendarOnlyCommand", "CalendarPrintCommand", "ZeitskalaCommand", "NeueAufgabeCommand",
                             "NeuerKalenderTerminCommand", "KalenderNeuesAllDayEventCommand",
                             "RessourcenZuordnenCommand", "CalendarBWCommand", "CalendarSyncCommand",
                             "CalendarExportCommand"})
        SetCommandVisible(name, true);
    for (const TTaggedCommand& c : ViewCommands) {
        SetCommandVisible(c.Name, true);
        SetCommandEnabled(c.Name, true);
    }
    SetCommandVisible("SpaltenEinblendenCommand", false);
    // Enabled here regardless of rights. UpdateRibbonCommands afterwards narrows the export to
    // users who hold its right, so it has to run after this method.
    for (const char* name : {"CalendarBWCommand", "CalendarPrintCommand", "CalendarPreviewCommand",
                             "CalendarPageSetupCommand", "CalendarReportCommand", "CalendarExportCommand",
                             "CalendarOnlyCommand", "ZeitskalaCommand", "GotoOtherCommand", "CalendarSyncCommand"})
        SetCommandEnabled(name, true);
}

void TCalendarTimeViewForm::ReleaseRibbon()
{
    FRibbonCommands.Release();
    if (TCommandRegistry* commands = MainCommands())
        commands->SetBarVisible(QStringLiteral("BarManager_KalenderAnsichtBar"), false);
}

// Recomputes what is enabled from the selection, the object list and the rights, and keeps no
// state of its own. It has to run again after a change to one of these.
void TCalendarTimeViewForm::UpdateRibbonCommands()
{
    using namespace fCalendarTimeView_Modes_;
    // Without a HasRight function the answer is no, so the commands stay disabled rather than
    // open.
    auto right = [this](const char* APolicy) { return HasRight && HasRight(QString::fromLatin1(APolicy), 2); };
    // 1. The entry commands follow a selected calendar entry.
    const bool eintrag = SelectedKalendereintrag() != nullptr;
    SetCommandEnabled("KalenderTerminBearbeitenCommand", eintrag);
    SetCommandEnabled("TerminDuplizierenCommand", eintrag && MayEditCalendar());
    SetCommandEnabled("KalenderTerminLoeschenCommand", eintrag && MayEditCalendar());
    // 2. The objects of the calendar screen.
    const TCalendarViewForm* screen = TCalendarViewForm::Instance();
    // Without a calendar screen the index is -1 and the count 0, which disables the navigation
    // altogether.
    const int32_t index = screen ? screen->ItemIndex() : -1;
    const TZETStammobjektliste* list = screen ? screen->MasterViewInfo()->StammobjektListe() : nullptr;
    const int32_t count = list ? list->Count() : 0;
    const bool prev = index > 0;
    // Matches ObjectNavigation: with 5 objects and index 4 only previous is possible, and with
    // index -1 next is still offered because it leads to the first object.
    const bool next = count > 0 && index < count - 1;
    // Both actions must have been created before the first call, as they are used here without a
    // null test.
    FPrevDataCommand->setEnabled(prev);
    FNextDataCommand->setEnabled(next);
    SetCommandEnabled("GotoFirstPlanCommand", count > 0 && index > 0);
    SetCommandEnabled("GotoPrevPlanCommand", prev);
    SetCommandEnabled("GotoNextPlanCommand", next);
    SetCommandEnabled("GotoLastPlanCommand", count > 0 && index < count - 1);
    // 3. The calendars of other objects.
    TZETPlan* plan = GetPlan();
    const TZETPlaneintrag* p = SelectedPlaneintrag();
    // True when either the selected entry or the plan has at least one object of the kind, the
    // same fallback that ShowOtherCalendar follows. The plan is tested before the call, since its
    // lists are read for the arguments.
    auto has = [p](const TMarletDataList* AEntryList, const TMarletDataList* APlanList) {
        return (p && AEntryList && AEntryList->Count() > 0) || (APlanList && APlanList->Count() > 0);
    };
    const bool klasse = plan && has(p ? p->Klassen() : nullptr, plan->Klassen());
    const bool lehrer = plan && has(p ? p->Lehrer() : nullptr, plan->Lehrer());
    const bool raum = plan && has(p ? p->Raeume() : nullptr, plan->Raeume());
    SetCommandEnabled("GotoKlasseCommand", klasse);
    SetCommandEnabled("GotoLehrerCommand", lehrer);
    SetCommandEnabled("GotoRaumCommand", raum);
    // 7. The new entries and the export follow the rights.
    const bool events = right("Tesmar.EditCalendarEvents");
    SetCommandEnabled("KalenderNeuCommand", events);
    SetCommandEnabled("NeuerKalenderTerminCommand", events);
    SetCommandEnabled("KalenderNeuesAllDayEventCommand", events);
    SetCommandEnabled("NeueAufgabeCommand", right("Tesmar.EditCalendarTasks"));
    SetCommandEnabled("CalendarExportCommand", right("Tesmar.CalendarExport"));
    // 8. The task pane's buttons follow "Neue Aufgabe".
    const bool aufgaben = MayEditTasks();
    if (FNeueAufgabeButton)
        FNeueAufgabeButton->setEnabled(aufgaben);
    // Editing needs a task to edit in addition to the right, so the button stays disabled while
    // the task view has none.
    if (FAufgabeBearbeitenButton)
        FAufgabeBearbeitenButton->setEnabled(aufgaben && FAufgabenView && FAufgabenView->Aufgabe());
    UpdateZusatzkalenderCommands();
}
