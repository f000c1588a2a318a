/*
 * Drives a calendar screen built on a small standard school plan and checks what the user would
 * see: options, visible dates, events, command states, printed pages and exported files. The
 * fixture publishes a command registry, plan options and a message box recorder through global
 * setters, builds the screen on top of them and takes everything down in the opposite direction. A
 * typical test triggers a command by name, which acts on the screen or its time view, and then
 * reads the options and the scheduler. The options object, the plan and the static dialog hooks
 * outlive a single test, so each test has to start from values it set itself.
 */
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCalendarWidget>
#include <QLabel>
#include <QPushButton>
#include <QCheckBox>
#include <QTimeEdit>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>

#include <cmath>
#include <functional>

#include "calendar/MarletScheduler.h"
#include "calendar/fCalendarAufgabenView.h"
#include "calendar/fCalendarTimeView.h"
#include "calendar/fCalendarView.h"
#include "calendar/fSchedulerDruckformatDialog.h"
#include "controls/MarletCommands.h"
#include "foundation/MarletDataObjects.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uZusatzkalender.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/printing/PrintingTestSupport.h"
#include "tests/support/BoxRecorder.h"
#include "views/mExport.h"
#include "views/uOptions.h"
#include "views/uReferences.h"

namespace tfCalendarView_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// The main-window commands the calendar screen and its time view serve.
const char* const Commands[] = {
    "TagesansichtCommand", "ArbeitswochenansichtCommand", "WochenansichtCommand", "ZeitplanansichtCommand",
    "MonatsansichtCommand", "JahresansichtCommand", "TimeStep5MinutesCommand", "TimeStep6MinutesCommand",
    "TimeStep10MinutesCommand", "TimeStep15MinutesCommand", "TimeStep30MinutesCommand", "TimeStep60MinutesCommand",
    "ZeitskalaHourCommand", "ZeitskalaDayCommand", "ZeitskalaWeekCommand", "ZeitskalaMonthCommand",
    "ZeitskalaQuarterCommand", "ZeitskalaYearCommand", "ZeitskalaHalfYearCommand", "GotoWochenstartCommand",
    "GotoPrevDayCommand", "GotoNextDayCommand", "GotoWochenendeCommand", "GotoFirstPlanCommand",
    "GotoPrevPlanCommand", "GotoNextPlanCommand", "GotoLastPlanCommand", "GotoPrevWeekCommand",
    "GotoThisWeekCommand", "GotoNextWeekCommand", "GotoDateCommand", "CalendarBWCommand", "CalendarImportCommand",
    "CalendarExportCommand", "NeuerKalenderTerminCommand", "KalenderNeuesAllDayEventCommand", "NeueAufgabeCommand",
    "KalenderTerminBearbeitenCommand", "KalenderTerminLoeschenCommand", "ZeitskalaCommand", "CalendarOnlyCommand",
    "CalendarReportCommand",
};

// Holds what the screen needs to live. Members are built from top to bottom and destroyed from
// bottom to top, so a member that refers to another one, such as Registry to Owner, has to stand
// below it.
struct CalendarView : ::testing::Test
{
    // Stands first so that it is in force before the plan and the screen are built; the expected
    // texts in the tests are German.
    plantests::TDeutscheSprache Sprache;
    // Wednesday 10 September 2025.
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    // Built in SetUp and released in TearDown, just before the plan itself is cleared.
    std::unique_ptr<plantests::TPlanBuilder> B;
    // Points at what B hands out by reference, so it is set after B and must not be used once B is
    // reset.
    const plantests::TStandardSchule* S = nullptr;
    testsupport::TBoxRecorder Boxes;
    QObject Owner;
    TCommandRegistry Registry{&Owner};
    // The additional calendars. PlanOptions gets only the raw pointer, so this list has to outlive
    // its use there.
    TMarletDataPtr<TZETDetailkalenderListe> Details{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    calendartest::TDetailOptions PlanOptions;
    std::unique_ptr<TCalendarViewForm> Screen;
    // The screen's HasRight handler reads this at each call, so a test can withdraw the import
    // right at any time, but the commands show it only after the screen has asked again.
    bool ImportRight = true;

    // The order matters: plan first, then the global hooks and the commands, then the options, and
    // the screen last, because it works on all of them.
    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        calendartest::GebeTerminenLehrer(*S);
        // The setters receive addresses of fixture members. TearDown has to take them back before
        // these members die.
        platform::SetMessageBoxPresenter(&Boxes);
        PlanOptions.List = Details.get();
        platform::SetPlanOptions(&PlanOptions);
        // Caption and name of a command are the same here. A command that a test asks for by name
        // has to be in the registry, since Trigger uses the pointer unchecked.
        for (const char* name : Commands)
            Registry.Add(QString::fromLatin1(name), QString::fromLatin1(name));
        SetMainCommands(&Registry);
        // The options are shared by the whole process, so those the tests change are written here,
        // whatever an earlier test left behind. The values are in place before the screen is
        // built.
        TTesmarOptions* options = GetOptions();
        options->SetViewCalendar(TZETViewCalendar::vcaWeek);
        options->SetCalendarView(TZETCalendarView::cvKalender);
        options->SetViewCalLessons(true);
        options->SetViewCalEvents(true);
        options->SetViewDayTimeScale(15);
        options->SetViewTimeGridTimeScale(15);
        options->SetViewTimeGridMajorUnit(TZETTimeScaleUnit::tuWeek);
        options->SetViewYearScale(12);
        options->SetViewWeeksHideWeekend(false);
        options->SetViewTimeGridWorkDaysOnly(true);
        Screen = std::make_unique<TCalendarViewForm>();
        // Grants every policy except the import, which follows ImportRight.
        Screen->HasRight = [this](const QString& APolicy, int32_t) {
            return APolicy != QStringLiteral("Tesmar.CalendarImport") || ImportRight;
        };
        Screen->resize(1200, 800);
        Screen->show();
        Screen->ShowCalendar(S->MUE);
        // The time view asks through a handler of its own, separate from the screen's. Tests about
        // rights replace this one.
        View()->HasRight = [](const QString&, int32_t) { return true; };
        View()->Options().SchedulerUseLessonGradient = false;
        // The clock stands on 10 September, but the events the tests look for lie in the week of
        // the 15th, so the view is moved there by hand.
        View()->GotoDate(Datum(2025, 9, 17));
    }
    // Undoes SetUp from the top down: the screen goes while commands, options and plan still
    // exist, then the global pointers are cleared, then the data is dropped.
    void TearDown() override
    {
        Screen.reset();
        SetMainCommands(nullptr);
        // Removes the first item until none is left, so no index has to be adjusted as the list
        // shrinks.
        while (Details->Count() > 0)
            Details->RemoveItem(Details->GetItem(0));
        platform::SetPlanOptions(nullptr);
        platform::SetMessageBoxPresenter(nullptr);
        B.reset();
        GetPlan()->Clear();
    }
    // Asks the screen anew on each call. A test may replace Screen, and a pointer kept from before
    // would then dangle.
    TCalendarTimeViewForm* View() const { return Screen->TimeView(); }
    TMarletScheduler* Scheduler() const { return View()->Scheduler(); }
    QAction* Cmd(const char* AName) const { return Registry.Command(QString::fromLatin1(AName)); }
    void Trigger(const char* AName) const { Cmd(AName)->trigger(); }
    // Finds the event by identity of its data object, not by caption, so equal captions cannot be
    // mixed up. The result is null when the scheduler holds no event for the object; callers check
    // it before use.
    TSchedulerEvent* EventOf(const TMarletObject* AData) const
    {
        for (int32_t i = 0; i < Scheduler()->EventCount(); ++i)
            if (Scheduler()->Event(i)->Data == AData)
                return Scheduler()->Event(i);
        return nullptr;
    }
    // Events that start in MUE's week of 15 September, as "caption@start".
    QStringList WeekEvents() const
    {
        QStringList result;
        for (int32_t i = 0; i < Scheduler()->EventCount(); ++i) {
            const TSchedulerEvent* e = Scheduler()->Event(i);
            // The range is half open: an event on Sunday the 21st at 23:00 counts, one at 00:00 on
            // Monday the 22nd does not. Only the start decides, the end is not looked at.
            if (e->Start >= Datum(2025, 9, 15) && e->Start < Datum(2025, 9, 22))
                result << e->Caption;
        }
        // Sorting makes the comparison independent of the order in which the scheduler holds its
        // events. Equal captions stay as separate entries, so MUE's two lessons "M, 5a" appear
        // twice.
        result.sort();
        return result;
    }
};

// Each command writes its option, and the scheduler follows: a table of
// (mode command first, command, what must hold afterwards).
TEST_F(CalendarView, CommandsWriteTheirOptionsAndTheViewFollows)
{
    // Points to the live options object, so the checks in the table read the values after the
    // command has run.
    const TTesmarOptions* o = GetOptions();
    struct TRow
    {
        // Null means that the command runs in whatever mode the row before left.
        const char* Mode;
        const char* Command;
        // Evaluated after the command, not when the table is built. The lambdas capture o and view
        // by reference, so both have to be declared before the table.
        std::function<bool()> Holds;
    };
    auto view = [this](TSchedulerViewType AType) { return Scheduler()->ViewType() == AType; };
    const TRow rows[] = {
        {nullptr, "TagesansichtCommand",
         [&] { return o->ViewCalendar() == TZETViewCalendar::vcaDay && view(TSchedulerViewType::svDay); }},
        {nullptr, "ArbeitswochenansichtCommand",
         [&] { return o->ViewCalendar() == TZETViewCalendar::vcaWeek && view(TSchedulerViewType::svWorkWeek); }},
        {nullptr, "WochenansichtCommand",
         [&] { return o->ViewCalendar() == TZETViewCalendar::vcaWeeks && view(TSchedulerViewType::svWeek); }},
        {nullptr, "ZeitplanansichtCommand",
         [&] { return o->ViewCalendar() == TZETViewCalendar::vcaTimegrid && view(TSchedulerViewType::svTimeline); }},
        {nullptr, "MonatsansichtCommand",
         [&] { return o->ViewCalendar() == TZETViewCalendar::vcaMonth && view(TSchedulerViewType::svMonth); }},
        {nullptr, "JahresansichtCommand",
         [&] { return o->ViewCalendar() == TZETViewCalendar::vcaYear && view(TSchedulerViewType::svYear); }},
        // Time steps of the day view: tag 14 is 30 minutes.
        {"TagesansichtCommand", "TimeStep30MinutesCommand",
         [&] { return o->ViewDayTimeScale() == 30 && Scheduler()->TimeScale() == 30; }},
        {"ArbeitswochenansichtCommand", "TimeStep5MinutesCommand",
         [&] { return o->ViewDayTimeScale() == 5 && Scheduler()->TimeScale() == 5; }},
        // The time grid: its own step and its major unit (the period shown).
        {"ZeitplanansichtCommand", "TimeStep60MinutesCommand",
         [&] { return o->ViewTimeGridTimeScale() == 60 && o->ViewDayTimeScale() == 15; }},
        {"ZeitplanansichtCommand", "ZeitskalaMonthCommand",
         [&] {
             // From 17 September the period is the whole month. The end is exclusive, so it is 1
             // October and not 30 September.
             return o->ViewTimeGridMajorUnit() == TZETTimeScaleUnit::tuMonth
                    && Scheduler()->FirstVisibleDay() == Datum(2025, 9, 1)
                    && Scheduler()->LastVisibleDayEnd() == Datum(2025, 10, 1);
         }},
        {"ZeitplanansichtCommand", "ZeitskalaQuarterCommand",
         [&] {
             // 17 September lies in the third quarter, which begins on 1 July.
             return o->ViewTimeGridMajorUnit() == TZETTimeScaleUnit::tuQuarter
                    && Scheduler()->FirstVisibleDay() == Datum(2025, 7, 1);
         }},
        // The year view: quarter 3 months, half-year 6, year 12.
        {"JahresansichtCommand", "ZeitskalaQuarterCommand",
         [&] {
             // The same command as in the row for the time grid, but in the year view it writes
             // the number of months and leaves the grid's major unit at the week set before the
             // row.
             return o->ViewYearScale() == 3 && Scheduler()->YearMonths() == 3
                    && Scheduler()->FirstVisibleDay() == Datum(2025, 7, 1)
                    && o->ViewTimeGridMajorUnit() == TZETTimeScaleUnit::tuWeek;
         }},
        {"JahresansichtCommand", "ZeitskalaHalfYearCommand",
         [&] { return o->ViewYearScale() == 6 && Scheduler()->FirstVisibleDay() == Datum(2025, 7, 1); }},
        {"JahresansichtCommand", "ZeitskalaYearCommand",
         [&] { return o->ViewYearScale() == 12 && Scheduler()->FirstVisibleDay() == Datum(2025, 1, 1); }},
        // A step in the year view changes nothing.
        {"JahresansichtCommand", "TimeStep60MinutesCommand",
         [&] { return o->ViewDayTimeScale() == 15 && o->ViewTimeGridTimeScale() == 15; }},
        {nullptr, "CalendarBWCommand", [&] { return o->ViewBlackAndWhiteCalendar(); }},
    };
    // Rows run on one screen, one after the other. Options are set back before each row, the view
    // mode is not: the last row, for example, runs in the year view that the row before it chose.
    for (const TRow& row : rows) {
        // The test for null is needed because a std::string must not be built from a null pointer.
        SCOPED_TRACE(std::string(row.Mode ? row.Mode : "-") + " " + row.Command);
        GetOptions()->SetViewDayTimeScale(15);
        GetOptions()->SetViewTimeGridTimeScale(15);
        GetOptions()->SetViewTimeGridMajorUnit(TZETTimeScaleUnit::tuWeek);
        GetOptions()->SetViewYearScale(12);
        GetOptions()->SetViewBlackAndWhiteCalendar(false);
        if (row.Mode)
            Trigger(row.Mode);
        // Comes after the mode command and before the command under test, so that the expected
        // periods are counted from 17 September whatever an earlier row showed.
        View()->GotoDate(Datum(2025, 9, 17));
        Trigger(row.Command);
        // EXPECT rather than ASSERT, so one failing row does not hide the rows after it.
        EXPECT_TRUE(row.Holds());
    }
}

// Which commands each mode offers.
TEST_F(CalendarView, ModesShowTheirScaleAndNavigationCommands)
{
    // One row per mode. The flags say what the mode offers: all but the last are compared with the
    // visibility of commands, the last with whether "ZeitskalaCommand" is enabled.
    struct TRow
    {
        const char* Mode;
        bool DayNavigation, Steps, Hour, Week, HalfYear, Quarter, Zeitskala;
    };
    const TRow rows[] = {
        {"TagesansichtCommand", true, true, false, false, false, false, false},
        {"ArbeitswochenansichtCommand", false, true, false, false, false, false, false},
        {"WochenansichtCommand", false, false, false, false, false, false, false},
        {"ZeitplanansichtCommand", false, true, false, true, false, true, true},
        {"MonatsansichtCommand", false, false, false, false, false, false, false},
        {"JahresansichtCommand", false, false, false, false, true, true, true},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Mode);
        // The modes follow each other on the same screen, so a row also shows that the mode before
        // it took its commands back: the work week has to hide the day navigation that the day
        // view had shown.
        Trigger(row.Mode);
        EXPECT_TRUE(Cmd(row.Mode)->isChecked());
        for (const char* name : {"GotoWochenstartCommand", "GotoPrevDayCommand", "GotoNextDayCommand", "GotoWochenendeCommand"})
            EXPECT_EQ(Cmd(name)->isVisible(), row.DayNavigation) << name;
        // One step stands for the whole group of time steps.
        EXPECT_EQ(Cmd("TimeStep15MinutesCommand")->isVisible(), row.Steps);
        EXPECT_EQ(Cmd("ZeitskalaHourCommand")->isVisible(), row.Hour);
        EXPECT_EQ(Cmd("ZeitskalaWeekCommand")->isVisible(), row.Week);
        EXPECT_EQ(Cmd("ZeitskalaHalfYearCommand")->isVisible(), row.HalfYear);
        EXPECT_EQ(Cmd("ZeitskalaQuarterCommand")->isVisible(), row.Quarter);
        EXPECT_EQ(Cmd("ZeitskalaCommand")->isEnabled(), row.Zeitskala);
    }
}

// Dates: weeks, days, months, today and the date navigator; objects: the
// teachers of the plan (MUE, SCH, KRA in list order by code: KRA, MUE, SCH).
TEST_F(CalendarView, NavigationThroughDatesAndObjects)
{
    Trigger("ArbeitswochenansichtCommand");
    View()->GotoDate(Datum(2025, 9, 17));
    // From the week of the 15th one week on, so the first day is Monday the 22nd.
    Trigger("GotoNextWeekCommand");
    EXPECT_EQ(Scheduler()->FirstVisibleDay(), Datum(2025, 9, 22));
    // Two steps back from the 22nd: first the 15th, then the 8th.
    Trigger("GotoPrevWeekCommand");
    Trigger("GotoPrevWeekCommand");
    EXPECT_EQ(Scheduler()->FirstVisibleDay(), Datum(2025, 9, 8));
    Trigger("GotoThisWeekCommand");   // today: Wednesday 10 September
    EXPECT_EQ(Scheduler()->FirstVisibleDay(), Datum(2025, 9, 8));

    Trigger("TagesansichtCommand");
    View()->GotoDate(Datum(2025, 9, 17));
    // In the day view the first visible day is the day shown, so a step moves it from the 17th to
    // the 18th. The two jumps below stay within the same week, to its Sunday the 21st and back to
    // its Monday the 15th.
    Trigger("GotoNextDayCommand");
    EXPECT_EQ(Scheduler()->FirstVisibleDay(), Datum(2025, 9, 18));
    Trigger("GotoWochenendeCommand");   // Sunday 21 September
    EXPECT_EQ(Scheduler()->FirstVisibleDay(), Datum(2025, 9, 21));
    Trigger("GotoWochenstartCommand");
    EXPECT_EQ(Scheduler()->FirstVisibleDay(), Datum(2025, 9, 15));

    Trigger("MonatsansichtCommand");
    View()->GotoDate(Datum(2025, 9, 17));
    // The command steps by the period of the mode. 1 October 2025 is a Wednesday, so the month's
    // grid begins two days earlier, on Monday 29 September.
    Trigger("GotoNextWeekCommand");   // a month on: October, from Monday 29 September
    EXPECT_EQ(Scheduler()->FirstVisibleDay(), Datum(2025, 9, 29));
    Trigger("JahresansichtCommand");
    // Kept as a value, because the check is only that the command leaves the period as it was.
    const double first = Scheduler()->FirstVisibleDay();
    Trigger("GotoPrevWeekCommand");   // nothing in the year view
    EXPECT_EQ(Scheduler()->FirstVisibleDay(), first);

    Trigger("ArbeitswochenansichtCommand");
    // Sends the signal of a mouse click on a date. The 24th is a Wednesday, so the work week shown
    // has to begin on Monday the 22nd.
    emit View()->DateNavigator()->clicked(QDate(2025, 9, 24));
    EXPECT_EQ(Scheduler()->FirstVisibleDay(), Datum(2025, 9, 22));

    // The object list holds the plan's teachers; MUE is shown.
    const TZETStammobjektliste* list = Screen->MasterViewInfo()->StammobjektListe();
    // ASSERT, because the checks below rely on 0 and 2 being the first and the last index.
    ASSERT_EQ(list->Count(), 3);
    const int32_t mue = list->IndexOf(S->MUE);
    EXPECT_EQ(Screen->ItemIndex(), mue);
    EXPECT_NE(View()->HeaderButton()->text(), QStringLiteral("Kalender"));
    Trigger("GotoLastPlanCommand");
    // With three teachers the last index is 2. The time view's object is compared as well, because
    // screen and time view have to move together.
    EXPECT_EQ(Screen->ItemIndex(), 2);
    EXPECT_EQ(View()->CurrentPlanobjekt(), list->GetItem(2));
    EXPECT_FALSE(Cmd("GotoNextPlanCommand")->isEnabled());
    Trigger("GotoNextPlanCommand");   // at the end: the same object again
    EXPECT_EQ(Screen->ItemIndex(), 2);
    Trigger("GotoFirstPlanCommand");
    EXPECT_EQ(Screen->ItemIndex(), 0);
    EXPECT_EQ(View()->CurrentPlanobjekt(), list->GetItem(0));
    // At index 0 there is nothing before the object, but two objects follow it, so only the way
    // forward is open.
    EXPECT_FALSE(View()->PrevDataCommand()->isEnabled());
    EXPECT_TRUE(View()->NextDataCommand()->isEnabled());

    // An object outside the list: "Erster Plan" changes nothing.
    Screen->SetItemIndex(-1);
    Trigger("GotoFirstPlanCommand");
    EXPECT_EQ(Screen->ItemIndex(), -1);
    // A list that shrank: the index goes to its last object.
    Screen->SetItemIndex(5);
    // Index 5 in a list of three objects is beyond the end, and the refresh brings it down to 3 -
    // 1 = 2.
    Screen->RefreshContent();
    EXPECT_EQ(Screen->ItemIndex(), 2);
}

// MUE's week of 15 September (three lessons and the Konferenz) stands in
// every view, each event in its own day.
TEST_F(CalendarView, TheSameEventsInEveryView)
{
    // Written in sorted order, as WeekEvents returns it.
    const QStringList expected{QStringLiteral("Konferenz"), QStringLiteral("M, 5a"), QStringLiteral("M, 5a"),
                               QStringLiteral("M, 5b")};
    ASSERT_EQ(WeekEvents(), expected);
    // The mode changes but the date does not, so the events under test stay the same from one view
    // to the next.
    for (const char* mode : {"TagesansichtCommand", "ArbeitswochenansichtCommand", "WochenansichtCommand",
                             "ZeitplanansichtCommand", "MonatsansichtCommand", "JahresansichtCommand"}) {
        SCOPED_TRACE(mode);
        Trigger(mode);
        const bool day = std::string(mode) == "TagesansichtCommand";
        for (int32_t i = 0; i < Scheduler()->EventCount(); ++i) {
            const TSchedulerEvent* e = Scheduler()->Event(i);
            // Leaves only events that start on Monday the 15th to Friday the 19th; the scheduler
            // may hold events outside this week.
            if (e->Start < Datum(2025, 9, 15) || e->Start >= Datum(2025, 9, 20))
                continue;
            // A date is a number whose whole part is the day and whose fraction is the time. floor
            // turns the Konferenz at 17 September 14:00 into plain 17 September.
            if (day && std::floor(e->Start) != Datum(2025, 9, 17))
                continue;   // the day view shows Wednesday only
            SCOPED_TRACE(e->Caption.toStdString());
            const QRect bounds = Scheduler()->EventBounds(e);
            // Empty bounds mean the event is not drawn. Without this stop the comparison below
            // would work on meaningless coordinates.
            ASSERT_FALSE(bounds.isEmpty());
            // Within the column (or cell) of its day.
            const QRect cell = Scheduler()->CellBounds(std::floor(e->Start) + Uhr(8, 0));
            ASSERT_FALSE(cell.isEmpty());
            EXPECT_GE(bounds.center().x(), cell.left());
            EXPECT_LE(bounds.center().x(), cell.right());
        }
    }
}

// The weekend options reach the week and the month view: compressed,
// Saturday and Sunday of 20 and 21 September share one day's room.
TEST_F(CalendarView, TheWeekendOptionsReachTheWeekAndTheMonth)
{
    TTesmarOptions* options = GetOptions();
    // The option is written directly; the mode command after it makes the scheduler take it over.
    options->SetViewWeeksCompressWeekend(true);
    Trigger("WochenansichtCommand");
    EXPECT_TRUE(Scheduler()->CompressWeekend());
    const QRect friday = Scheduler()->CellBounds(Datum(2025, 9, 19) + Uhr(10, 0));
    const QRect saturday = Scheduler()->CellBounds(Datum(2025, 9, 20) + Uhr(10, 0));
    const QRect sunday = Scheduler()->CellBounds(Datum(2025, 9, 21) + Uhr(10, 0));
    // QRect's right() is the last pixel inside the rectangle, so a neighbour without a gap begins
    // one pixel further on.
    EXPECT_EQ(saturday.left(), friday.right() + 1);
    // Integer division, so an odd width loses its remainder: half of 101 pixels is 50.
    EXPECT_EQ(saturday.width(), friday.width() / 2);
    EXPECT_EQ(sunday.left(), saturday.right() + 1);
    Trigger("MonatsansichtCommand");
    const QRect sat = Scheduler()->CellBounds(Datum(2025, 9, 20));
    const QRect sun = Scheduler()->CellBounds(Datum(2025, 9, 21));
    // In the month the two days share a column, one above the other, while in the week above they
    // stand side by side.
    EXPECT_EQ(sat.left(), sun.left());
    EXPECT_EQ(sun.top(), sat.bottom() + 1);
    options->SetViewWeeksCompressWeekend(false);
    Trigger("MonatsansichtCommand");
    EXPECT_FALSE(Scheduler()->CompressWeekend());
    // Without compression Sunday has a column of its own directly to the right of Saturday.
    EXPECT_EQ(Scheduler()->CellBounds(Datum(2025, 9, 21)).left(),
              Scheduler()->CellBounds(Datum(2025, 9, 20)).right() + 1);
    // A hidden weekend is not shown in the week, compressed or not.
    options->SetViewWeeksCompressWeekend(true);
    // Both options are on now, and hiding wins: the cell of Saturday the 20th has no area.
    options->SetViewWeeksHideWeekend(true);
    Trigger("WochenansichtCommand");
    EXPECT_TRUE(Scheduler()->CellBounds(Datum(2025, 9, 20) + Uhr(10, 0)).isEmpty());
}

// The calendar list: its rows, and each check box filters the time view.
TEST_F(CalendarView, CalendarListFiltersTheTimeView)
{
    // An additional calendar with a single entry, placed on Tuesday the 16th so that it falls into
    // the week WeekEvents looks at.
    TZETDetailkalender* privat = NewDataObject<TZETDetailkalender>(Details.get());
    Details->AddItem(privat);
    privat->SetTitel(QStringLiteral("Privat"));
    auto* zahnarzt = NewDataObject<TZETKalendereintrag>(privat->Zusatzkalender()->Eintraege());
    zahnarzt->SetAnzeige(QStringLiteral("Zahnarzt"));
    zahnarzt->SetStart(DatumUhr(2025, 9, 16, 15, 0));
    zahnarzt->SetEnde(DatumUhr(2025, 9, 16, 16, 0));
    privat->Zusatzkalender()->Eintraege()->Add(zahnarzt);
    // The calendar was added to the list directly, past the screen, so the screen has to be told
    // to read its content again.
    Screen->UpdateContent(nullptr);

    QTreeWidget* tree = View()->KalenderTreeList();
    // Fixed rows come first, lessons and then the main calendar, and the additional calendars
    // follow. ASSERT, because the rows are used by index below.
    ASSERT_EQ(tree->topLevelItemCount(), 3);
    EXPECT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Unterricht"));
    EXPECT_EQ(tree->topLevelItem(1)->text(0), QStringLiteral("Hauptkalender"));
    EXPECT_EQ(tree->topLevelItem(2)->text(0), QStringLiteral("Privat"));
    // The row where the additional calendars begin: 2 while a lessons row is there. Further down,
    // without that row, it is 1.
    EXPECT_EQ(View()->DetailkalenderStartIndex(), 2);
    EXPECT_EQ(WeekEvents(), QStringList({QStringLiteral("Konferenz"), QStringLiteral("M, 5a"), QStringLiteral("M, 5a"),
                                         QStringLiteral("M, 5b"), QStringLiteral("Zahnarzt")}));

    // Setting the check state makes the tree report a changed item, as a click on the box does.
    // The boxes stay off from step to step, so the list of events shrinks from five to two, to one
    // and to none.
    tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(GetOptions()->ViewCalLessons());
    EXPECT_EQ(WeekEvents(), QStringList({QStringLiteral("Konferenz"), QStringLiteral("Zahnarzt")}));
    tree->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(GetOptions()->ViewCalEvents());
    EXPECT_EQ(WeekEvents(), QStringList({QStringLiteral("Zahnarzt")}));
    tree->topLevelItem(2)->setCheckState(0, Qt::Unchecked);
    // An additional calendar keeps its visibility itself; the first two rows write theirs to the
    // options.
    EXPECT_FALSE(privat->Visible());
    EXPECT_TRUE(WeekEvents().isEmpty());

    // Without an object there is no "Unterricht" row: the first row is
    // the main calendar's.
    GetOptions()->SetViewCalEvents(true);
    GetOptions()->SetViewCalLessons(true);
    // Both options are on again, but the box of "Privat" is not, which matters for the events
    // expected below.
    Trigger("CalendarOnlyCommand");
    tree = View()->KalenderTreeList();
    ASSERT_EQ(tree->topLevelItem(0)->text(0), QStringLiteral("Hauptkalender"));
    EXPECT_EQ(View()->DetailkalenderStartIndex(), 1);
    View()->GotoDate(Datum(2025, 9, 17));
    // Only the Konferenz is left: without an object there are no lessons, and "Zahnarzt" belongs
    // to the calendar that was switched off above.
    EXPECT_EQ(WeekEvents(), QStringList({QStringLiteral("Konferenz")}));
    // Row 0 is now the main calendar, so its box has to write the option for events. The lessons
    // option must stay on, which shows that the row is not taken for the lessons row of before.
    tree->topLevelItem(0)->setCheckState(0, Qt::Unchecked);
    EXPECT_FALSE(GetOptions()->ViewCalEvents());
    EXPECT_TRUE(GetOptions()->ViewCalLessons());
    EXPECT_TRUE(WeekEvents().isEmpty());

    // Removing the additional calendar forgets it; its row goes.
    tree->setCurrentItem(tree->topLevelItem(1));
    EXPECT_TRUE(View()->ZusatzkalenderAction(QString::fromUtf8("Zusatzkalender entfernen"))->isEnabled());
    tree->setCurrentItem(tree->topLevelItem(0));
    // Brings the actions in line with the row just chosen before their states are read. The main
    // calendar can be exported but not removed.
    View()->UpdateZusatzkalenderCommands();
    EXPECT_FALSE(View()->ZusatzkalenderAction(QString::fromUtf8("Zusatzkalender entfernen"))->isEnabled());
    EXPECT_TRUE(View()->ZusatzkalenderAction(QString::fromUtf8("Zusatzkalender exportieren"))->isEnabled());
    tree->setCurrentItem(tree->topLevelItem(1));
    // Acts on the current row, so "Privat" has to be chosen first. Afterwards the list is empty
    // and only the main calendar's row is left; privat is not used any more.
    View()->RemoveFocusedZusatzkalender();
    EXPECT_EQ(Details->Count(), 0);
    EXPECT_EQ(View()->KalenderTreeList()->topLevelItemCount(), 1);
}

// The details pane follows the selection.
TEST_F(CalendarView, DetailsShowTheSelectedEvent)
{
    TSchedulerEvent* konferenz = EventOf(S->Konferenz);
    // Stops here if the plan's Konferenz has no event, since the selection below needs one.
    ASSERT_TRUE(konferenz);
    Scheduler()->SelectEvent(konferenz);
    EXPECT_EQ(View()->DetailHeaderLabel()->text(), QStringLiteral("Konferenz"));
    // ASSERT, because the first row is read right after it.
    ASSERT_GE(View()->ValueGridView()->topLevelItemCount(), 1);
    EXPECT_EQ(View()->ValueGridView()->topLevelItem(0)->text(0), QStringLiteral("Zeit:"));
    // The Konferenz is an entry of the calendar, so it can be deleted. The supervision selected
    // further down is not, and there the command has to be closed.
    EXPECT_TRUE(Cmd("KalenderTerminLoeschenCommand")->isEnabled());

    // SCH's Monday supervision: times, area and "Aufsicht".
    Screen->ShowCalendar(S->SCH);
    View()->GotoDate(Datum(2025, 9, 15));
    // Found by day and caption, as the test has no data object at hand to give to EventOf. The
    // search does not stop at a match, so a later match would replace an earlier one.
    TSchedulerEvent* aufsicht = nullptr;
    for (int32_t i = 0; i < Scheduler()->EventCount(); ++i)
        if (Scheduler()->Event(i)->Start >= Datum(2025, 9, 15) && Scheduler()->Event(i)->Start < Datum(2025, 9, 16)
            && View()->Scheduler()->Event(i)->Caption.contains(QStringLiteral("HOF")))
            aufsicht = Scheduler()->Event(i);
    ASSERT_TRUE(aufsicht);
    Scheduler()->SelectEvent(aufsicht);
    EXPECT_EQ(View()->DetailHeaderLabel()->text(), QStringLiteral("09:35-09:55 HOF Aufsicht"));
    EXPECT_FALSE(Cmd("KalenderTerminLoeschenCommand")->isEnabled());
}

// The screen's pages by option CalendarView, and the import right.
TEST_F(CalendarView, PagesFollowTheOptionAndMakeActive)
{
    // This page has a tab but no embedded page, only the heading. The two pages after it do embed
    // one.
    Screen->MakeActive(TZETCalendarView::cvVeranstaltungen);
    EXPECT_EQ(Screen->TabIndex(), 3);
    EXPECT_EQ(Screen->EmbeddedPage(), nullptr);
    EXPECT_FALSE(Screen->HeaderPanel()->isHidden());
    EXPECT_EQ(Screen->HeaderPanel()->text(), QStringLiteral("Veranstaltungstermine"));
    EXPECT_EQ(GetOptions()->CalendarView(), TZETCalendarView::cvVeranstaltungen);
    // Each page sits inside the screen, not in a window of its own.
    Screen->MakeActive(TZETCalendarView::cvEreignisse);
    EXPECT_EQ(Screen->TabIndex(), 2);
    EXPECT_EQ(GetOptions()->CalendarView(), TZETCalendarView::cvEreignisse);
    // Checked first, because the next line uses the pointer.
    ASSERT_TRUE(Screen->EmbeddedPage());
    EXPECT_FALSE(Screen->EmbeddedPage()->isWindow());
    Screen->MakeActive(TZETCalendarView::cvAufgabe);
    EXPECT_EQ(Screen->TabIndex(), 1);
    EXPECT_EQ(GetOptions()->CalendarView(), TZETCalendarView::cvAufgabe);
    ASSERT_TRUE(Screen->EmbeddedPage());
    EXPECT_FALSE(Screen->EmbeddedPage()->isWindow());
    // The calendar shows its time view instead of the heading, so the heading panel has to
    // disappear again.
    Screen->MakeActive(TZETCalendarView::cvKalender);
    EXPECT_TRUE(Screen->HeaderPanel()->isHidden());
    ASSERT_TRUE(Screen->TimeView());
    ASSERT_TRUE(Screen->TimeView()->AufgabenView());
    EXPECT_FALSE(Screen->TimeView()->AufgabenView()->isWindow());

    // A new screen opens on the stored page: value 1 is the tab "Ereignisse".
    EXPECT_EQ(GetOptions()->StartView(), TZETStartView::vKalender);
    // Destroyed before the new screen is made. A plain assignment would build the second screen
    // while the first still lives, and both would share the commands and options.
    Screen.reset();
    // Written after the old screen is gone and before the new one is built, so the new screen
    // finds this page as the stored one.
    GetOptions()->SetCalendarView(TZETCalendarView::cvEreignisse);
    ImportRight = false;
    Screen = std::make_unique<TCalendarViewForm>();
    // The handler belongs to the screen object, so the new screen needs it set again. It is in
    // place before show, and ImportRight is already false.
    Screen->HasRight = [this](const QString& APolicy, int32_t) {
        return APolicy != QStringLiteral("Tesmar.CalendarImport") || ImportRight;
    };
    Screen->show();
    EXPECT_EQ(Screen->TabIndex(), 2);
    EXPECT_FALSE(Cmd("CalendarImportCommand")->isEnabled());
    // Updating the content must not open the command again.
    Screen->UpdateContent(nullptr);
    EXPECT_FALSE(Cmd("CalendarImportCommand")->isEnabled());
}

// "Mein Stundenplan" without a known teacher says where to enter one.
TEST_F(CalendarView, MyCalendarWithoutATeacherSaysWhy)
{
    // The plan names no teacher of the user's own, so a message is shown instead of a calendar.
    // Boxes takes the message, so the test does not wait for a click.
    Screen->MeinKalenderView();
    // Exactly one message, checked before the lists are read at index 0.
    ASSERT_EQ(Boxes.Texts.size(), 1);
    EXPECT_TRUE(Boxes.Texts[0].contains(QStringLiteral("\"Meine Daten\"")));
    EXPECT_EQ(Boxes.Captions[0], QStringLiteral("Tesmar"));
}

// A week printed to PDF: each event's time and title in its day's column.
TEST_F(CalendarView, PrintedWeekHoldsEachEventInItsDay)
{
    // The printout is compared by word positions on the page, so mode and date are fixed first.
    Trigger("ArbeitswochenansichtCommand");
    View()->GotoDate(Datum(2025, 9, 17));
    QTemporaryDir folder;
    const QString pdf = folder.filePath(QStringLiteral("woche.pdf"));
    View()->PrintToPDF(pdf);
    printing_test::KeepPrint(pdf);
    EXPECT_EQ(printing_test::PdfPageCount(pdf), 1);
    const std::vector<printing_test::TPdfWord> words = printing_test::PdfWords(pdf);
    ASSERT_FALSE(words.empty());
    // The day headers' centres; a day's column reaches half-way to its
    // neighbours.
    std::vector<double> centres;
    // The work week runs from Monday to Saturday, hence six headers. Their order here gives the
    // column numbers, 0 for Monday to 5 for Saturday.
    for (const char* day : {"15.09.", "16.09.", "17.09.", "18.09.", "19.09.", "20.09."}) {
        // Takes the first word with this text as the header of the day.
        const auto it = std::find_if(words.begin(), words.end(),
                                     [day](const auto& W) { return W.Text == QString::fromLatin1(day); });
        ASSERT_NE(it, words.end()) << day;
        // The weekday is the word before the date, so the date must not be the very first word.
        ASSERT_NE(it, words.begin());
        // The header is the weekday and the date, centred.
        centres.push_back((std::prev(it)->XMin + it->XMax) / 2);
    }
    // Returns the day's index for a horizontal position, or -1 left of the page. With centres at
    // 100, 200 and 300 the first border is 150: 149 belongs to column 0 and 150 to column 1. The
    // last column is open to the right.
    auto column = [&](double X) {
        for (size_t i = 0; i < centres.size(); ++i) {
            const double left = i == 0 ? 0 : (centres[i - 1] + centres[i]) / 2;
            const double right = i + 1 == centres.size() ? 1e9 : (centres[i] + centres[i + 1]) / 2;
            if (X >= left && X < right)
                return int(i);
        }
        return -1;
    };
    struct TRow
    {
        int Day;   // 0 Monday
        const char* Time;
        const char* Title;
    };
    // The text comes back word by word, so the caption "M, 5a" is recognised by its first word
    // "M,". Rows with the same title differ in day or time.
    const TRow rows[] = {
        {0, "08:00-08:45", "M,"}, {2, "08:50-10:40", "M,"}, {2, "14:00-16:00", "Konferenz"}, {4, "08:00-08:45", "M,"},
    };
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Title);
        bool found = false;
        // Time and title have to follow each other directly and both lie in the day's column. The
        // bound is written as i + 1 so that the unsigned size cannot wrap around.
        for (size_t i = 0; i + 1 < words.size(); ++i)
            if (words[i].Text == QString::fromLatin1(row.Time) && column(words[i].XMin) == row.Day
                && words[i + 1].Text == QString::fromLatin1(row.Title) && column(words[i + 1].XMin) == row.Day)
                found = true;
        EXPECT_TRUE(found);
    }
    // Nothing printed on Tuesday or Thursday but the header.
    for (const auto& w : words) {
        // A colon marks a time such as 08:00-08:45; the dates in the headers have none. Column 1
        // is Tuesday.
        if (w.Text.contains(QLatin1Char(':'))) {
            EXPECT_NE(column(w.XMin), 1) << w.Text.toStdString();
        }
    }
}

// "Druckformat": what the design window sets shows in the next printout.
// Cancel keeps the settings the window opened with; "Standard" brings back
// those of a new printout (08:00 to 17:00, no footer title of its own).
TEST_F(CalendarView, ThePrintFormatShowsInThePrintout)
{
    Trigger("ArbeitswochenansichtCommand");
    View()->GotoDate(Datum(2025, 9, 17));
    EXPECT_TRUE(Cmd("CalendarReportCommand")->isEnabled());
    // What the test does in the open window. It has to be set before the command runs, since
    // calling an empty std::function throws.
    std::function<void(TSchedulerDruckformatDialog&)> edit;
    // Chooses between OK and Cancel for the next window.
    bool accept = true;
    // Takes the place of showing the window: it fills it, applies the current edit, presses a
    // button and reports the outcome. The hook is static and holds references to edit and accept,
    // so it must not stay set after this test's locals are gone.
    TCalendarTimeViewForm::OnExecutePrintFormat = [&](TSchedulerDruckformatDialog& AWindow) {
        AWindow.Initialize();
        edit(AWindow);
        (accept ? AWindow.OKButton : AWindow.CancelButton)->click();
        return accept;
    };
    // Whatever happens, later printouts start from a new printout's settings.
    struct TReset
    {
        // A plain pointer is enough: the object is destroyed when the test body ends, and TearDown
        // releases the screen only after that.
        TCalendarViewForm* Screen;
        ~TReset()
        {
            // Replaces the hook by one without captures, so nothing refers to the test's locals
            // any more. It runs through a destructor so that it also happens when an ASSERT leaves
            // the test early.
            TCalendarTimeViewForm::OnExecutePrintFormat = [](TSchedulerDruckformatDialog& AWindow) {
                AWindow.Initialize();
                AWindow.RestoreDefaultsButton->click();
                AWindow.OKButton->click();
                return true;
            };
            // Opens the window once more, and the hook presses "Standard" and OK. Only then is the
            // hook cleared.
            Screen->TimeView()->PrintFormat();
            TCalendarTimeViewForm::OnExecutePrintFormat = nullptr;
        }
    } reset{Screen.get()};
    QTemporaryDir folder;
    // Prints into a file of its own for each step and returns the text found in it.
    auto print = [&](const char* AName) {
        const QString pdf = folder.filePath(QString::fromLatin1(AName));
        View()->PrintToPDF(pdf);
        printing_test::KeepPrint(pdf);
        return printing_test::PdfText(pdf);
    };

    edit = [](TSchedulerDruckformatDialog& W) {
        // The first opening shows the settings of a new printout, which the end of the test relies
        // on as well.
        EXPECT_EQ(W.VonEdit->time(), QTime(8, 0));
        EXPECT_EQ(W.BisEdit->time(), QTime(17, 0));
        EXPECT_EQ(W.FontEdit->text(), QStringLiteral("Times New Roman, 8 pt"));
        EXPECT_TRUE(W.GrauCheckBox->isChecked());
        // A range that ends before it begins is not taken.
        W.BisEdit->setTime(QTime(7, 0));
        EXPECT_FALSE(W.OKButton->isEnabled());
        // Noon is after the start, so the range is accepted. It keeps the lessons up to 10:40 and
        // cuts off the Konferenz at 14:00.
        W.BisEdit->setTime(QTime(12, 0));
        EXPECT_TRUE(W.OKButton->isEnabled());
        EXPECT_TRUE(W.ApplyButton->isEnabled());
        // As the header and footer editor leaves it.
        W.BaseLink()->RealPrinterPage().PageFooter.LeftTitle = QStringList{QStringLiteral("Wochendruck")};
    };
    Trigger("CalendarReportCommand");
    QString text = print("schmal.pdf");
    EXPECT_TRUE(text.contains(QStringLiteral("Wochendruck")));
    EXPECT_TRUE(text.contains(QStringLiteral("08:00-08:45")));
    EXPECT_TRUE(text.contains(QStringLiteral("08:50-10:40")));
    // The Konferenz, 14:00 to 16:00, lies after the range's end.
    EXPECT_FALSE(text.contains(QStringLiteral("Konferenz")));

    // The edit below would bring the Konferenz back if it were kept. As the window is cancelled,
    // the next printout must still end at 12:00.
    accept = false;
    edit = [](TSchedulerDruckformatDialog& W) {
        // The window opens with 12:00, so the settings confirmed the first time were kept.
        EXPECT_EQ(W.BisEdit->time(), QTime(12, 0));
        W.BisEdit->setTime(QTime(17, 0));
    };
    Trigger("CalendarReportCommand");
    EXPECT_FALSE(print("abgebrochen.pdf").contains(QStringLiteral("Konferenz")));

    accept = true;
    edit = [](TSchedulerDruckformatDialog& W) {
        // Brings back 17:00 and drops the footer title. Both show in the printout: the Konferenz
        // returns and "Wochendruck" is gone.
        W.RestoreDefaultsButton->click();
        EXPECT_EQ(W.BisEdit->time(), QTime(17, 0));
    };
    Trigger("CalendarReportCommand");
    text = print("standard.pdf");
    EXPECT_TRUE(text.contains(QStringLiteral("Konferenz")));
    EXPECT_FALSE(text.contains(QStringLiteral("Wochendruck")));
}

// The export writes the events (text file: ";" between values) or the
// calendars as iCalendar.
TEST_F(CalendarView, ExportWritesTheEvents)
{
    QTemporaryDir folder;
    const QString text = folder.filePath(QStringLiteral("kalender.txt"));
    int32_t offered = 0;
    // Takes the place of the file dialog: it notes how many formats are offered, chooses the text
    // file with index 2 and returns true for a confirmed dialog.
    TCalendarTimeViewForm::OnExportDialog = [&](const QStringList& AFilters, int32_t& AIndex, QString& AFile) {
        offered = int32_t(AFilters.size());
        AIndex = 2;
        AFile = text;
        return true;
    };
    Trigger("CalendarExportCommand");
    // The hook refers to locals of this test, so it is cleared as soon as the command has run.
    TCalendarTimeViewForm::OnExportDialog = nullptr;
    EXPECT_EQ(offered, 5);
    QFile file(text);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString content = QString::fromUtf8(file.readAll());
    // One line per event: caption, start and end with date and time, and a yes or no value,
    // separated by semicolons.
    EXPECT_TRUE(content.contains(QStringLiteral("Konferenz;17.09.2025 14:00;17.09.2025 16:00;Nein")));
    const QString ics = folder.filePath(QStringLiteral("kalender.ics"));
    // Goes past the dialog and names file and format directly; 5 writes iCalendar.
    EXPECT_TRUE(View()->ExportTo(ics, 5));
    QFile icsFile(ics);
    ASSERT_TRUE(icsFile.open(QIODevice::ReadOnly));
    EXPECT_TRUE(icsFile.readAll().contains("SUMMARY:Konferenz"));
}

} // namespace tfCalendarView_

namespace tfCalendarView_ {

// The work time: the earlier start and the later end of the option and of
// the shown object's time frame (08:00 to 13:25 in the standard school).
TEST_F(CalendarView, WorkTimeWidensToTheTimeFrame)
{
    struct TRow
    {
        // The option's work time, followed by the work time the scheduler has to show.
        double OptionStart, OptionFinish, Start, Finish;
    };
    // In the first row the time frame is wider on both sides, so 08:30 to 12:00 becomes 08:00 to
    // 13:25. In the second the option is wider and stays as it is.
    const TRow rows[] = {
        {Uhr(8, 30), Uhr(12, 0), Uhr(8, 0), Uhr(13, 25)},
        {Uhr(7, 0), Uhr(17, 0), Uhr(7, 0), Uhr(17, 0)},
    };
    for (const TRow& row : rows) {
        View()->Options().WorkTimeStart = row.OptionStart;
        View()->Options().WorkTimeFinish = row.OptionFinish;
        // The options are changed as plain fields, which the view does not notice by itself. Both
        // calls are made before the scheduler's values are read.
        View()->UpdateContent();
        View()->ApplyViewOptions();
        // Times are fractions of a day, so the tolerance of 1e-6 is less than a tenth of a second
        // and only absorbs rounding.
        EXPECT_NEAR(Scheduler()->WorkStart(), row.Start, 1e-6);
        EXPECT_NEAR(Scheduler()->WorkFinish(), row.Finish, 1e-6);
    }
}

// Without the calendar right nothing new can be made; with it the new-entry
// commands are open.
TEST_F(CalendarView, NewEntryCommandsFollowTheRight)
{
    // Refuses just the one policy that covers editing calendar entries and grants the rest.
    View()->HasRight = [](const QString& APolicy, int32_t) {
        return APolicy != QStringLiteral("Tesmar.EditCalendarEvents");
    };
    // Assigning a new handler changes no command by itself; the commands take the right over only
    // when they are updated.
    View()->UpdateCommands();
    EXPECT_FALSE(Cmd("NeuerKalenderTerminCommand")->isEnabled());
    EXPECT_FALSE(Cmd("KalenderNeuesAllDayEventCommand")->isEnabled());
    EXPECT_FALSE(View()->PopupAction(QStringLiteral("Neues Ereignis"))->isEnabled());
    View()->HasRight = [](const QString&, int32_t) { return true; };
    View()->UpdateCommands();
    EXPECT_TRUE(Cmd("NeuerKalenderTerminCommand")->isEnabled());
    EXPECT_TRUE(Cmd("KalenderNeuesAllDayEventCommand")->isEnabled());
}

// A task dropped on a day the view does not show is refused and stays a
// task: the work week of 15 September 2025 runs Monday to Saturday the 20th.
TEST_F(CalendarView, ATaskDroppedOnAHiddenDayStaysATask)
{
    // The task is created for the plan's own list and then added to it, so the index can show
    // later whether it is still there.
    TZETAufgabenListe* tasks = GetPlan()->Kalender()->Aufgaben();
    auto* task = NewDataObject<TZETAufgabe>(tasks);
    task->SetAnzeige(QStringLiteral("Zeugnisse"));
    tasks->Add(task);
    View()->HasRight = [](const QString&, int32_t) { return true; };
    Trigger("ArbeitswochenansichtCommand");
    View()->GotoDate(Datum(2025, 9, 17));
    // Counted before the drop, since the plan already holds entries such as the Konferenz.
    const int32_t before = GetPlan()->Kalender()->Eintraege()->Count();
    // Sunday the 21st is outside the visible work week. The refusal has to leave both lists alone:
    // the task keeps index 0 and no entry is added.
    EXPECT_FALSE(View()->DropAufgabe(task, DatumUhr(2025, 9, 21, 10, 0), DatumUhr(2025, 9, 21, 10, 15)));
    EXPECT_EQ(tasks->IndexOf(task), 0);
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), before);
    // Saturday the 20th is the last visible day, so the same task is accepted there and the
    // calendar gains exactly one entry.
    EXPECT_TRUE(View()->DropAufgabe(task, DatumUhr(2025, 9, 20, 10, 0), DatumUhr(2025, 9, 20, 10, 15)));
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), before + 1);
}

// On the pages "Ereignisse" and "Aufgaben" the main window's "Drucken"
// prints that list, under its heading, with the entries' start groups; a
// page without a list leaves nothing to print.
TEST_F(CalendarView, TheListPagesPrintTheirList)
{
    calendartest::TScopedRegistry settings;
    // Works on the fixture's registry, the same one that Cmd reads from.
    calendartest::TListPrintCommands printing(&Registry);
    // Gives the task list a text that the events do not have. With the Konferenz on the other
    // side, each printout can be checked for holding its own list and not the other.
    auto* task = NewDataObject<TZETAufgabe>(GetPlan()->Kalender()->Aufgaben());
    task->SetAnzeige(QStringLiteral("Zeugnisse schreiben"));
    GetPlan()->Kalender()->Aufgaben()->Add(task);

    Screen->MakeActive(TZETCalendarView::cvEreignisse);
    QString text = printing.Print();
    // Wednesday 10 September 2025: the Konferenz of the 17th is next week.
    for (const char* expected : {"Ereignisse", "Titel", "Nächste Woche", "Konferenz", "Mi 17.09.2025 14:00"})
        EXPECT_TRUE(text.contains(QString::fromUtf8(expected))) << expected << "\n" << text.toStdString();
    // The group's heading has to stand above its entry. indexOf gives -1 for a missing text, but
    // the loop above already reports that case.
    EXPECT_LT(text.indexOf(QStringLiteral("Nächste Woche")), text.indexOf(QStringLiteral("Konferenz")));
    EXPECT_FALSE(text.contains(QStringLiteral("Zeugnisse")));

    Screen->MakeActive(TZETCalendarView::cvAufgabe);
    text = printing.Print();
    EXPECT_TRUE(text.contains(QStringLiteral("Aufgaben"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Zeugnisse schreiben"))) << text.toStdString();
    EXPECT_FALSE(text.contains(QStringLiteral("Konferenz")));

    Screen->MakeActive(TZETCalendarView::cvVeranstaltungen);
    // This page has no embedded list, so the print command is closed and the printout is empty.
    EXPECT_FALSE(Cmd("CalendarPrintCommand")->isEnabled());
    EXPECT_EQ(printing.Print(), QString());
}

} // namespace tfCalendarView_
