#include <gtest/gtest.h>

#include <QAction>
#include <QImage>
#include <QLineEdit>
#include <QTest>

#include <cmath>

#include "calendar/MarletScheduler.h"
#include "calendar/fCalendarTimeView.h"
#include "calendar/fKalendereintragDialog.h"
#include "controls/uColors.h"
#include "foundation/MarletDataObjects.h"
#include "plan/uPlandaten.h"
#include "plan/uPlandaten_Kalender.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Termine.h"
#include "plan/uPlandaten_Veranstaltungen.h"
#include "plan/uPlaneintraege_Eintrag.h"
#include "plan/uPlandaten_Plan.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "tests/plan/PlanFixture.h"
#include "tests/support/BoxRecorder.h"

namespace tfCalendarTimeView_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

bool Near(double A, double B) { return std::abs(A - B) < 1.0 / 86400.0; }

// Presses the left button at APoint, moves by ADelta and lets go.
void Drag(QWidget* AWidget, QPoint APoint, QPoint ADelta)
{
    QTest::mousePress(AWidget, Qt::LeftButton, {}, APoint);
    QTest::mouseMove(AWidget, APoint + ADelta);
    QTest::mouseRelease(AWidget, Qt::LeftButton, {}, APoint + ADelta);
}

// Whether the list holds the object, by address (the object may be freed).
bool Holds(const TMarletDataList* AList, const void* AnObject)
{
    for (int32_t i = 0; i < AList->Count(); ++i)
        if (AList->GetItem(i) == AnObject)
            return true;
    return false;
}

// ---------------------------------------------------------------------------
// The scheduler widget alone

struct Scheduler : ::testing::Test
{
    TMarletScheduler S;
    // Monday 15 September 2025.
    const double Monday = Datum(2025, 9, 15);

    void SetUp() override
    {
        S.resize(1000, 700);
        S.SetWorkTime(Uhr(8, 0), Uhr(17, 0));
        S.SetWorkDays({1, 2, 3, 4, 5, 6});
        S.SetDate(Monday + 2);
    }
    TSchedulerEvent* Add(double AStart, double AFinish, TColor AColor = 0x00C000)
    {
        TSchedulerEvent* e = S.AddEvent();
        e->Start = AStart;
        e->Finish = AFinish;
        e->LabelColor = AColor;
        return e;
    }
};

// Header 22, no all-day lane: 36 rows of 15 minutes from 08:00 in the 678
// pixels below, 18 pixels each; six days of (1000 - 50) / 6 = 158 pixels.
// An event uses the column's width less 6 (152 pixels), shared by the
// columns of its cluster.
TEST_F(Scheduler, WorkWeekLaysOutOverlapsSideBySide)
{
    S.SetViewType(TSchedulerViewType::svWorkWeek);
    EXPECT_DOUBLE_EQ(S.FirstVisibleDay(), Monday);
    EXPECT_DOUBLE_EQ(S.LastVisibleDayEnd(), Monday + 6);
    // Tuesday: A 09:00-10:00 and B 09:30-11:00 overlap, C 10:00-10:30 takes
    // A's column after it; D 12:00-13:00 stands alone.
    TSchedulerEvent* a = Add(Monday + 1 + Uhr(9, 0), Monday + 1 + Uhr(10, 0));
    TSchedulerEvent* b = Add(Monday + 1 + Uhr(9, 30), Monday + 1 + Uhr(11, 0));
    TSchedulerEvent* c = Add(Monday + 1 + Uhr(10, 0), Monday + 1 + Uhr(10, 30));
    TSchedulerEvent* d = Add(Monday + 1 + Uhr(12, 0), Monday + 1 + Uhr(13, 0));
    const int left = 50 + 158 + 1;
    EXPECT_EQ(S.EventBounds(a), QRect(QPoint(left, 22 + 4 * 18), QPoint(left + 75, 22 + 8 * 18 - 1)));
    EXPECT_EQ(S.EventBounds(b), QRect(QPoint(left + 76, 22 + 6 * 18), QPoint(left + 151, 22 + 12 * 18 - 1)));
    EXPECT_EQ(S.EventBounds(c), QRect(QPoint(left, 22 + 8 * 18), QPoint(left + 75, 22 + 10 * 18 - 1)));
    EXPECT_EQ(S.EventBounds(d), QRect(QPoint(left, 22 + 16 * 18), QPoint(left + 151, 22 + 20 * 18 - 1)));
    // An event outside the shown hours, one on Sunday and one left out by an
    // exception are not shown.
    EXPECT_TRUE(S.EventBounds(Add(Monday + Uhr(6, 0), Monday + Uhr(7, 0))).isEmpty());
    EXPECT_TRUE(S.EventBounds(Add(Monday + 6 + Uhr(9, 0), Monday + 6 + Uhr(10, 0))).isEmpty());
    TSchedulerEvent* x = Add(Monday + Uhr(9, 0), Monday + Uhr(10, 0));
    x->Exceptions.push_back(x->Start);
    EXPECT_TRUE(S.EventBounds(x).isEmpty());
}

TEST_F(Scheduler, HitTestsFindEventsEdgesAndCells)
{
    S.SetViewType(TSchedulerViewType::svWorkWeek);
    TSchedulerEvent* a = Add(Monday + 1 + Uhr(9, 0), Monday + 1 + Uhr(10, 0));
    const QRect r = S.EventBounds(a);
    EXPECT_EQ(S.HitTest(r.center()).Kind, TSchedulerHitKind::hkEvent);
    EXPECT_EQ(S.HitTest(r.center()).Event, a);
    EXPECT_EQ(S.HitTest(QPoint(r.center().x(), r.top() + 1)).Kind, TSchedulerHitKind::hkEventTop);
    EXPECT_EQ(S.HitTest(QPoint(r.center().x(), r.bottom() - 1)).Kind, TSchedulerHitKind::hkEventBottom);
    // Thursday 14:00 cell: column 3, row 24.
    const TSchedulerHitInfo cell = S.HitTest(QPoint(50 + 3 * 158 + 20, 22 + 24 * 18 + 5));
    EXPECT_EQ(cell.Kind, TSchedulerHitKind::hkCell);
    EXPECT_TRUE(Near(cell.Time, Monday + 3 + Uhr(14, 0)));
    EXPECT_EQ(S.HitTest(QPoint(100, 5)).Kind, TSchedulerHitKind::hkDayHeader);
    EXPECT_EQ(S.HitTest(QPoint(10, 300)).Kind, TSchedulerHitKind::hkTimeRuler);
}

TEST_F(Scheduler, DragMovesAndResizesInSteps)
{
    S.SetViewType(TSchedulerViewType::svWorkWeek);
    TSchedulerEvent* a = Add(Monday + 1 + Uhr(9, 0), Monday + 1 + Uhr(10, 0));
    QList<TSchedulerEvent*> modified;
    S.OnEventModified = [&](TSchedulerEvent* e) { modified << e; };
    S.show();
    // Move one day to the right and two rows down: Wednesday 09:30-10:30.
    QPoint p = S.EventBounds(a).center();
    Drag(&S, p, QPoint(158, 36));
    ASSERT_EQ(modified.size(), 1);
    EXPECT_TRUE(Near(a->Start, Monday + 2 + Uhr(9, 30)));
    EXPECT_TRUE(Near(a->Finish, Monday + 2 + Uhr(10, 30)));
    // Pull the lower edge down one row: 10:45.
    const QRect r = S.EventBounds(a);
    p = QPoint(r.center().x(), r.bottom() - 1);
    Drag(&S, p, QPoint(0, 18));
    ASSERT_EQ(modified.size(), 2);
    EXPECT_TRUE(Near(a->Start, Monday + 2 + Uhr(9, 30)));
    EXPECT_TRUE(Near(a->Finish, Monday + 2 + Uhr(10, 45)));
    // A refused drag changes nothing and reports nothing.
    S.OnAllowDrag = [](TSchedulerEvent*, bool) { return false; };
    p = S.EventBounds(a).center();
    Drag(&S, p, QPoint(0, 54));
    EXPECT_EQ(modified.size(), 2);
    EXPECT_TRUE(Near(a->Start, Monday + 2 + Uhr(9, 30)));
    EXPECT_EQ(S.SelectedEvents(), QList<TSchedulerEvent*>{a});
}

TEST_F(Scheduler, SelectionKeyboardAndCreation)
{
    S.SetViewType(TSchedulerViewType::svWorkWeek);
    TSchedulerEvent* a = Add(Monday + Uhr(9, 0), Monday + Uhr(10, 0));
    TSchedulerEvent* b = Add(Monday + 1 + Uhr(9, 0), Monday + 1 + Uhr(10, 0));
    S.show();
    QTest::mouseClick(&S, Qt::LeftButton, {}, S.EventBounds(a).center());
    QTest::mouseClick(&S, Qt::LeftButton, Qt::ControlModifier, S.EventBounds(b).center());
    EXPECT_EQ(S.SelectedEvents(), (QList<TSchedulerEvent*>{a, b}));
    // A free cell: Thursday 14:00; Shift+Down twice spans to 14:45; Enter
    // asks to create an event there.
    QTest::mouseClick(&S, Qt::LeftButton, {}, QPoint(50 + 3 * 158 + 20, 22 + 24 * 18 + 5));
    EXPECT_TRUE(S.SelectedEvents().isEmpty());
    QTest::keyClick(&S, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(&S, Qt::Key_Down, Qt::ShiftModifier);
    double from = 0;
    double to = 0;
    S.OnCreateEvent = [&](double AStart, double AFinish) {
        from = AStart;
        to = AFinish;
    };
    QTest::keyClick(&S, Qt::Key_Return);
    EXPECT_TRUE(Near(from, Monday + 3 + Uhr(14, 0)));
    EXPECT_TRUE(Near(to, Monday + 3 + Uhr(14, 45)));
    // Right moves a day; past Saturday (Sunday is no work day) the view
    // follows into the next week.
    QTest::keyClick(&S, Qt::Key_Right);
    QTest::keyClick(&S, Qt::Key_Right);
    QTest::keyClick(&S, Qt::Key_Right);
    EXPECT_TRUE(Near(S.SelectionStart(), Monday + 7 + Uhr(14, 30)));
    EXPECT_DOUBLE_EQ(S.FirstVisibleDay(), Monday + 7);
}

TEST_F(Scheduler, MonthAndTimelineShowEveryEvent)
{
    TSchedulerEvent* a = Add(Monday + Uhr(9, 0), Monday + Uhr(10, 0));
    TSchedulerEvent* all = Add(Monday + 2, Monday + 4);
    all->AllDayEvent = true;
    S.SetViewType(TSchedulerViewType::svMonth);
    // September 2025 starts on a Monday: the grid starts on 1 September.
    EXPECT_DOUBLE_EQ(S.FirstVisibleDay(), Datum(2025, 9, 1));
    // 15 September is row 2, column 0: cells of 142 x 113 pixels.
    EXPECT_EQ(S.EventBounds(a), QRect(2, 22 + 2 * 113 + 16, 138, 15));
    int pieces = 0;
    for (const auto& info : S.EventViewInfos())
        pieces += info.Event == all;
    EXPECT_EQ(pieces, 2);   // Wednesday and Thursday
    S.SetViewType(TSchedulerViewType::svTimeline);
    EXPECT_FALSE(S.EventBounds(a).isEmpty());
    EXPECT_FALSE(S.EventBounds(all).isEmpty());
    EXPECT_FALSE(S.EventBounds(a).intersects(S.EventBounds(all)));
}

// A new scheduler starts on today by the program's clock (which may run
// from a set day), with the first work-time step selected.
TEST(SchedulerClock, ANewSchedulerStartsOnTheClocksDay)
{
    platform::ScopedClock clock{DatumUhr(2025, 9, 10, 10, 0)};
    TMarletScheduler s;
    EXPECT_DOUBLE_EQ(s.Date(), Datum(2025, 9, 10));
    EXPECT_TRUE(Near(s.SelectionStart(), Datum(2025, 9, 10) + Uhr(8, 0)));
}

// A compressed weekend gives Saturday and Sunday one day's room together.
// The week's time grid: 950 pixels in twelve halves make days of
// 1900 / 12 = 158 pixels from x = 50, Saturday (840) and Sunday (919) 79
// each; 36 rows of 18 pixels from y = 22, so 10:00-11:00 is y 166 to 237 and
// an event is 79 - 6 = 73 pixels wide. The month: six columns of
// 1000 / 6 = 166 pixels and rows of 678 / 6 = 113; 20 September is row 2,
// column 5, Saturday its upper 56 pixels from y = 248, Sunday the lower 57.
TEST_F(Scheduler, ACompressedWeekendSharesOneDaysRoom)
{
    const double saturday = Monday + 5;
    const double sunday = Monday + 6;
    TSchedulerEvent* sat = Add(saturday + Uhr(10, 0), saturday + Uhr(11, 0), 0x0000FF);
    TSchedulerEvent* sun = Add(sunday + Uhr(10, 0), sunday + Uhr(11, 0), 0xFF0000);
    S.SetViewType(TSchedulerViewType::svWeek);
    S.SetCompressWeekend(true);
    EXPECT_EQ(S.CellBounds(Monday + 4 + Uhr(10, 0)), QRect(682, 166, 158, 18));
    EXPECT_EQ(S.CellBounds(saturday + Uhr(10, 0)), QRect(840, 166, 79, 18));
    EXPECT_EQ(S.CellBounds(sunday + Uhr(10, 0)), QRect(919, 166, 79, 18));
    EXPECT_EQ(S.EventBounds(sat), QRect(QPoint(841, 166), QPoint(913, 237)));
    EXPECT_EQ(S.EventBounds(sun), QRect(QPoint(920, 166), QPoint(992, 237)));
    QImage picture;
    S.PaintTo(picture);
    EXPECT_EQ(QColor(picture.pixel(877, 200)), ColorToQColor(sat->LabelColor));
    EXPECT_EQ(QColor(picture.pixel(956, 200)), ColorToQColor(sun->LabelColor));
    // A click in Sunday's half: row (300 - 22) / 18 = 15, 11:45.
    EXPECT_TRUE(Near(S.HitTest(QPoint(956, 300)).Time, sunday + Uhr(11, 45)));
    // An all-day event from Friday to Sunday spans the three columns.
    TSchedulerEvent* all = Add(Monday + 4, Monday + 7);
    all->AllDayEvent = true;
    EXPECT_EQ(S.EventBounds(all), QRect(683, 23, 998 - 683 - 1, 16));
    S.DeleteEvent(all);
    // Without compression each day has 950 / 7 = 135 pixels; a hidden
    // weekend stays hidden, the five days get 190 pixels each.
    S.SetCompressWeekend(false);
    EXPECT_EQ(S.CellBounds(saturday + Uhr(10, 0)), QRect(50 + 5 * 135, 166, 135, 18));
    S.SetCompressWeekend(true);
    S.SetHideWeekend(true);
    EXPECT_TRUE(S.CellBounds(saturday + Uhr(10, 0)).isEmpty());
    EXPECT_EQ(S.CellBounds(Monday + 4 + Uhr(10, 0)).width(), 190);
    S.SetHideWeekend(false);

    S.SetViewType(TSchedulerViewType::svMonth);
    EXPECT_EQ(S.CellBounds(Monday), QRect(0, 248, 166, 113));
    EXPECT_EQ(S.CellBounds(saturday), QRect(830, 248, 166, 56));
    EXPECT_EQ(S.CellBounds(sunday), QRect(830, 304, 166, 57));
    // Below the day number, the events' lines.
    EXPECT_EQ(S.EventBounds(sat), QRect(832, 264, 162, 15));
    EXPECT_EQ(S.EventBounds(sun), QRect(832, 320, 162, 15));
    S.PaintTo(picture);
    EXPECT_EQ(QColor(picture.pixel(900, 271)), ColorToQColor(sat->LabelColor));
    EXPECT_EQ(QColor(picture.pixel(900, 327)), ColorToQColor(sun->LabelColor));
    // A half cell holds two lines: a third event on Saturday is left out.
    Add(saturday + Uhr(12, 0), saturday + Uhr(13, 0));
    TSchedulerEvent* third = Add(saturday + Uhr(14, 0), saturday + Uhr(15, 0));
    EXPECT_TRUE(S.EventBounds(third).isEmpty());
    // One header over the weekend column (Saturday's), none of Sunday's own.
    const TSchedulerHitInfo header = S.HitTest(QPoint(900, 5));
    EXPECT_EQ(header.Kind, TSchedulerHitKind::hkDayHeader);
    EXPECT_DOUBLE_EQ(header.Time, Datum(2025, 9, 6));
    // Clicks find the half they fall in.
    EXPECT_DOUBLE_EQ(S.HitTest(QPoint(840, 300)).Time, saturday);
    EXPECT_DOUBLE_EQ(S.HitTest(QPoint(840, 350)).Time, sunday);
    // A hidden weekend leaves the month five columns of 200 pixels.
    S.SetHideWeekend(true);
    EXPECT_EQ(S.CellBounds(Monday), QRect(0, 248, 200, 113));
    EXPECT_EQ(S.CellBounds(Monday + 4), QRect(800, 248, 200, 113));
    EXPECT_TRUE(S.CellBounds(saturday).isEmpty());
    EXPECT_TRUE(S.EventBounds(sat).isEmpty());
    EXPECT_TRUE(S.EventBounds(sun).isEmpty());
    EXPECT_FALSE(S.ShowsDay(sunday));
}

// ---------------------------------------------------------------------------
// The time view over the standard school

struct TimeView : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    const plantests::TStandardSchule* S = nullptr;
    testsupport::TBoxRecorder Boxes;
    std::unique_ptr<TCalendarTimeViewForm> Form;
    bool CalendarRight = true;
    bool LessonRight = true;
    int Refreshes = 0;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        GebeTerminenLehrer();
        platform::SetMessageBoxPresenter(&Boxes);
        Form = std::make_unique<TCalendarTimeViewForm>();
        Form->HasRight = [this](const QString& APolicy, int32_t ALevel) {
            if (ALevel != 2)
                return false;
            if (APolicy == QStringLiteral("Tesmar.EditCalendarEvents"))
                return CalendarRight;
            if (APolicy == QStringLiteral("Tesmar.EditTimeTableEvents"))
                return LessonRight;
            return false;
        };
        Form->OnPostRefreshContent = [this] { ++Refreshes; };
        Form->Options().SchedulerUseLessonGradient = false;
        Form->resize(1000, 700);
        Form->show();
        Form->Scheduler()->SetDate(Datum(2025, 9, 17));
    }
    void TearDown() override
    {
        Form.reset();
        platform::SetMessageBoxPresenter(nullptr);
        B.reset();
        GetPlan()->Clear();
    }
    void GebeTerminenLehrer() { calendartest::GebeTerminenLehrer(*S); }
    void Load(TZETDataObject* AnObject)
    {
        Form->SetMasterPlanobjekt(AnObject);
        Form->UpdateContent();
    }
    // The events that start in [AFrom, ATo), in store order.
    QList<TSchedulerEvent*> EventsIn(double AFrom, double ATo) const
    {
        QList<TSchedulerEvent*> result;
        for (int32_t i = 0; i < Form->Scheduler()->EventCount(); ++i) {
            TSchedulerEvent* e = Form->Scheduler()->Event(i);
            if (e->Start >= AFrom && e->Start < ATo)
                result << e;
        }
        return result;
    }
    TSchedulerEvent* EventOf(const TMarletObject* AnObject, double AFrom, double ATo) const
    {
        for (TSchedulerEvent* e : EventsIn(AFrom, ATo))
            if (e->Data == AnObject)
                return e;
        return nullptr;
    }
    TSchedulerEvent* EventOfTermin(const TZETTermin* ATermin, double AFrom, double ATo) const
    {
        for (TSchedulerEvent* e : EventsIn(AFrom, ATo))
            if (auto* p = dynamic_cast<TZETPlaneintrag*>(e->Data); p && p->Termin() == ATermin)
                return e;
        return nullptr;
    }
};

// MUE's week of 15 September 2025 (plan week 3, no changes): MathA on
// Monday 1st and Wednesday 2nd-3rd in R101, MathB on Friday 1st in R102, and
// the public Konferenz on Wednesday afternoon.
TEST_F(TimeView, LoadEventsBuildsATeachersWeek)
{
    Load(S->MUE);
    struct TRow
    {
        double Start;
        double Finish;
        const char* Caption;
        const char* Location;
        const TMarletObject* Data;   // nullptr: a plan entry
        const void* Resource;
    };
    const double mo = Datum(2025, 9, 15);
    const TRow rows[] = {
        {mo + Uhr(8, 0), mo + Uhr(8, 45), "M, 5a", "R101", nullptr, S->MUE},
        {mo + 2 + Uhr(8, 50), mo + 2 + Uhr(10, 40), "M, 5a", "R101", nullptr, S->MUE},
        {mo + 4 + Uhr(8, 0), mo + 4 + Uhr(8, 45), "M, 5b", "R102", nullptr, S->MUE},
        {mo + 2 + Uhr(14, 0), mo + 2 + Uhr(16, 0), "Konferenz", "", S->Konferenz, nullptr},
    };
    const QList<TSchedulerEvent*> week = EventsIn(mo, mo + 7);
    ASSERT_EQ(week.size(), 4);
    for (const TRow& row : rows) {
        SCOPED_TRACE(row.Caption);
        TSchedulerEvent* found = nullptr;
        for (TSchedulerEvent* e : week)
            if (Near(e->Start, row.Start) && e->Caption == QString::fromUtf8(row.Caption))
                found = e;
        ASSERT_TRUE(found);
        EXPECT_TRUE(Near(found->Finish, row.Finish));
        EXPECT_EQ(found->Location, QString::fromUtf8(row.Location));
        EXPECT_EQ(found->ResourceID, row.Resource);
        EXPECT_FALSE(found->AllDayEvent);
        if (row.Data) {
            EXPECT_EQ(found->Data, row.Data);
            EXPECT_EQ(found->SyncID, S->Konferenz->ID().ToString());
            EXPECT_EQ(found->CC, found->LabelColor);
        } else {
            auto* p = dynamic_cast<TZETPlaneintrag*>(found->Data);
            ASSERT_TRUE(p);
            EXPECT_EQ(found->SyncID, p->Termin()->ID().ToString());
            EXPECT_TRUE(found->Message.contains(QStringLiteral("MUE")));
            EXPECT_EQ(found->CC, clNone);   // unchanged: no band
        }
    }
    EXPECT_EQ(Form->CurrentPlanobjekt(), S->MUE);
}

TEST_F(TimeView, ChangesSupervisionsAndLessonFreeDays)
{
    // Week 2: MUE's Monday lesson is stood in for; its caption carries the
    // change text ahead of " | " and a band colour.
    Load(S->MUE);
    TSchedulerEvent* vertreten = EventOfTermin(S->MathAMo, Datum(2025, 9, 8), Datum(2025, 9, 9));
    ASSERT_TRUE(vertreten);
    // The change text, " | ", then the subjects (new and old) and classes.
    const QStringList parts = vertreten->Caption.split(QStringLiteral(" | "));
    ASSERT_EQ(parts.size(), 2) << vertreten->Caption.toStdString();
    EXPECT_FALSE(parts[0].isEmpty());
    EXPECT_TRUE(parts[1].endsWith(QStringLiteral(", 5a")));
    EXPECT_NE(vertreten->CC, clNone);
    // In the autumn holidays (13 to 24 October) no lesson of MUE is shown.
    Form->Scheduler()->SetDate(Datum(2025, 10, 15));
    for (const auto& info : Form->Scheduler()->EventViewInfos())
        EXPECT_FALSE(dynamic_cast<TZETPlaneintrag*>(info.Event->Data)) << info.Event->Caption.toStdString();

    // SCH's Monday break supervision: one event per plan week with a span,
    // on the area, for SCH.
    Load(S->SCH);
    TSchedulerEvent* aufsicht = EventOf(S->AufsichtMo, Datum(2025, 9, 15), Datum(2025, 9, 16));
    ASSERT_TRUE(aufsicht);
    EXPECT_TRUE(Near(aufsicht->Start, DatumUhr(2025, 9, 15, 9, 35)));
    EXPECT_TRUE(Near(aufsicht->Finish, DatumUhr(2025, 9, 15, 9, 55)));
    EXPECT_EQ(aufsicht->Caption, QStringLiteral("HOF Aufsicht"));
    EXPECT_EQ(aufsicht->Location, QStringLiteral("HOF"));
    EXPECT_EQ(aufsicht->ResourceID, S->SCH);
    int perWeek[60] = {};
    for (int32_t i = 0; i < Form->Scheduler()->EventCount(); ++i)
        if (const TSchedulerEvent* e = Form->Scheduler()->Event(i); e->Data == S->AufsichtMo)
            ++perWeek[std::min(59, int((e->Start - Datum(2025, 9, 1)) / 7))];
    for (int w = 0; w < 60; ++w)
        EXPECT_LE(perWeek[w], 1) << w;

    // Without lessons shown only the calendar entries stay, for no object.
    Form->Options().ViewCalLessons = false;
    Load(S->MUE);
    for (int32_t i = 0; i < Form->Scheduler()->EventCount(); ++i)
        EXPECT_TRUE(dynamic_cast<TZETKalendereintrag*>(Form->Scheduler()->Event(i)->Data));
    EXPECT_EQ(Form->CurrentPlanobjekt(), S->MUE);
}

// The painted events stand at their rectangles: the label colour in the
// lower part of each (the texts are at the top), in the day and the
// work-week view.
TEST_F(TimeView, EventsPaintAtTheirRectangles)
{
    Load(S->MUE);
    TMarletScheduler* s = Form->Scheduler();
    for (TSchedulerViewType view : {TSchedulerViewType::svWorkWeek, TSchedulerViewType::svDay}) {
        s->SetViewType(view);
        QImage picture;
        s->PaintTo(picture);
        // TIMEVIEW_PICTURE=<prefix> keeps the pictures to look at.
        if (const QString prefix = qEnvironmentVariable("TIMEVIEW_PICTURE"); !prefix.isEmpty()) {
            picture.save(prefix + QString::number(int(view)) + QStringLiteral(".png"));
            // The week with the changes too.
            s->SetDate(Datum(2025, 9, 8));
            QImage changes;
            s->PaintTo(changes);
            changes.save(prefix + QString::number(int(view)) + QStringLiteral("-changes.png"));
            s->SetDate(Datum(2025, 9, 17));
        }
        int probed = 0;
        for (const auto& info : s->EventViewInfos()) {
            const QPoint probe(info.Bounds.center().x(), info.Bounds.bottom() - 4);
            SCOPED_TRACE(info.Event->Caption.toStdString());
            EXPECT_EQ(QColor(picture.pixel(probe)), ColorToQColor(info.Event->LabelColor));
            ++probed;
        }
        // Wednesday: MathA and the Konferenz (the day view shows 17 September).
        EXPECT_GE(probed, 2);
        // A free cell in work time outside the lessons has the accent colour;
        // one inside a lesson period the lighter accent.
        const QRect free = s->CellBounds(Datum(2025, 9, 17) + Uhr(13, 30));
        EXPECT_EQ(QColor(picture.pixel(free.center())), ColorToQColor(AccentColor));
        const QRect lesson = s->CellBounds(Datum(2025, 9, 17) + Uhr(11, 0));
        EXPECT_EQ(QColor(picture.pixel(lesson.center())), ColorToQColor(LightenColor(AccentColor, 8)));
    }
}

// The appointment symbols are the event image list's badges, stacked down
// the event's right edge from its top: MUE's Wednesday lesson, made part of
// a block and fixed, shows the block badge (image 1) and below it the pin
// (image 4), and nothing in a third place.
TEST_F(TimeView, AppointmentSymbolsComeFromTheImageList)
{
    // The list itself: eight badges of 12 x 12 with their colour at the edges.
    const std::vector<QImage>& images = SchedulerEventImages();
    ASSERT_EQ(images.size(), 8u);
    for (int32_t i = 0; i < 8; ++i) {
        SCOPED_TRACE(i);
        ASSERT_EQ(images[i].size(), QSize(12, 12));
        for (const QPoint edge : {QPoint(0, 3), QPoint(1, 8), QPoint(10, 5), QPoint(11, 8)})
            EXPECT_EQ(images[i].pixel(edge), 0xFF000000 | SchedulerEventImageColor(i));
        // Its cut corner is clear, and the sign is white somewhere inside.
        EXPECT_EQ(qAlpha(images[i].pixel(0, 0)), 0);
        bool white = false;
        for (int y = 2; y < 10; ++y)
            for (int x = 2; x < 10; ++x)
                white = white || images[i].pixel(x, y) == 0xFFFFFFFF;
        EXPECT_TRUE(white);
    }
    EXPECT_EQ(SchedulerEventImageColor(1), 0x1F3A7Au);
    EXPECT_EQ(SchedulerEventImageColor(4), 0xC62828u);

    S->MathAMi->SetBlockID(QStringLiteral("B1"));
    S->MathAMi->SetAttribute(1);   // fixed
    Load(S->MUE);
    TMarletScheduler* s = Form->Scheduler();
    s->SetViewType(TSchedulerViewType::svDay);
    QImage picture;
    s->PaintTo(picture);
    if (const QString prefix = qEnvironmentVariable("TIMEVIEW_PICTURE"); !prefix.isEmpty())
        picture.save(prefix + QStringLiteral("symbols.png"));
    QRect bounds;
    for (const auto& info : s->EventViewInfos())
        if (auto* p = dynamic_cast<TZETPlaneintrag*>(info.Event->Data); p && p->Termin() == S->MathAMi)
            bounds = info.Bounds;
    ASSERT_FALSE(bounds.isEmpty());
    // The n-th symbol's box starts at (right - 13, top + 1 + 12 n).
    const auto at = [&](int n, int x, int y) {
        return QColor(picture.pixel(bounds.right() - 13 + x, bounds.top() + 1 + 12 * n + y));
    };
    EXPECT_EQ(at(0, 1, 6), QColor(0x1F, 0x3A, 0x7A));
    EXPECT_EQ(at(0, 10, 3), QColor(0x1F, 0x3A, 0x7A));
    EXPECT_EQ(at(1, 1, 6), QColor(0xC6, 0x28, 0x28));
    EXPECT_EQ(at(1, 6, 4), QColor(Qt::white));   // the pin's head
    // A weekly lesson in every week is neither single nor restricted.
    for (int32_t image : {6, 7})
        EXPECT_NE(at(2, 1, 6), QColor(QRgb(SchedulerEventImageColor(image))));
    // Without the block and the pin the event has no symbol at all.
    S->MathAMi->SetBlockID(QString());
    S->MathAMi->SetAttribute(0);
    Load(S->MUE);
    s->PaintTo(picture);
    EXPECT_NE(at(0, 1, 6), QColor(0x1F, 0x3A, 0x7A));
    EXPECT_NE(at(0, 1, 6), QColor(0xC6, 0x28, 0x28));
}

// Today (the fixed clock's 10 September 2025) has its own header colour,
// on every day view; 10 October, the same day number of another month, has
// not. Hour lines (a cell ending on the full hour) are darker than the
// quarter lines.
TEST_F(TimeView, TodaysHeaderAndHourLines)
{
    Form->Options().WorkTimeStart = Uhr(7, 0);
    Load(S->MUE);
    TMarletScheduler* s = Form->Scheduler();
    const QColor today = ColorToQColor(ColorOrDefault(Form->Options().SchedulerColor(5), 0x8FCCFF));
    auto headerColour = [s](double ADay) {
        s->SetDate(ADay);
        QImage picture;
        s->PaintTo(picture);
        for (int x = 0; x < picture.width(); x += 2) {
            const auto hit = s->HitTest(QPoint(x, 3));
            if (hit.Kind == TSchedulerHitKind::hkDayHeader && Near(hit.Time, ADay))
                return QColor(picture.pixel(x + 3, 3));
        }
        return QColor();
    };
    for (TSchedulerViewType view : {TSchedulerViewType::svDay, TSchedulerViewType::svWorkWeek, TSchedulerViewType::svWeek}) {
        s->SetViewType(view);
        EXPECT_EQ(headerColour(Datum(2025, 9, 10)), today) << int(view);
        EXPECT_NE(headerColour(Datum(2025, 10, 10)), today) << int(view);
    }
    // The border is the cell's bottom line.
    s->SetViewType(TSchedulerViewType::svDay);
    s->SetDate(Datum(2025, 9, 16));
    QImage picture;
    s->PaintTo(picture);
    const QRect hour = s->CellBounds(Datum(2025, 9, 16) + Uhr(7, 45));
    const QRect quarter = s->CellBounds(Datum(2025, 9, 16) + Uhr(7, 30));
    EXPECT_EQ(QColor(picture.pixel(hour.center().x(), hour.bottom())), ColorToQColor(AccentShadowColor));
    EXPECT_EQ(QColor(picture.pixel(quarter.center().x(), quarter.bottom())), ColorToQColor(AccentShadowLightColor));
}

// The popup's own commands follow the selection and the rights; a
// duplicate adds a copy, "Termin entfernen" takes the slot out of the
// timetable; "Bearbeiten" needs a calendar entry, and the task dialog's
// command stays disabled with its reason.
TEST_F(TimeView, PopupCommandsDuplicateAndUnschedule)
{
    Load(S->MUE);
    TMarletScheduler* s = Form->Scheduler();
    const double mi = Datum(2025, 9, 17);
    QAction* loeschen = Form->PopupAction(QString::fromUtf8("Termin löschen"));
    QAction* entfernen = Form->PopupAction(QStringLiteral("Termin entfernen"));
    QAction* duplizieren = Form->PopupAction(QStringLiteral("Termin duplizieren"));
    ASSERT_TRUE(loeschen && entfernen && duplizieren);
    EXPECT_FALSE(loeschen->isEnabled());
    EXPECT_FALSE(Form->PopupAction(QStringLiteral("Bearbeiten"))->isEnabled());
    EXPECT_FALSE(Form->PopupAction(QStringLiteral("Neue Aufgabe"))->isEnabled());
    EXPECT_FALSE(Form->PopupAction(QStringLiteral("Neue Aufgabe"))->toolTip().isEmpty());

    s->SelectEvent(EventOf(S->Konferenz, mi, mi + 1));
    EXPECT_TRUE(loeschen->isEnabled());
    EXPECT_TRUE(Form->PopupAction(QStringLiteral("Bearbeiten"))->isEnabled());
    EXPECT_FALSE(entfernen->isEnabled());
    EXPECT_TRUE(duplizieren->isEnabled());
    const int32_t entries = GetPlan()->Kalender()->Eintraege()->Count();
    duplizieren->trigger();
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), entries + 1);
    int konferenzen = 0;
    for (TSchedulerEvent* e : EventsIn(mi, mi + 1))
        konferenzen += e->Caption == QStringLiteral("Konferenz");
    EXPECT_EQ(konferenzen, 2);

    s->SelectEvent(EventOfTermin(S->MathAMi, mi, mi + 1));
    EXPECT_TRUE(entfernen->isEnabled());
    LessonRight = false;
    Form->UpdateCommands();
    EXPECT_FALSE(entfernen->isEnabled());
    EXPECT_FALSE(duplizieren->isEnabled());
    entfernen->trigger();   // refused all the same
    EXPECT_TRUE(S->MathAMi->Scheduled());
    LessonRight = true;
    Form->UpdateCommands();
    entfernen->trigger();
    EXPECT_FALSE(S->MathAMi->Scheduled());
    EXPECT_FALSE(EventOfTermin(S->MathAMi, mi, mi + 1));
}

TEST_F(TimeView, DragStoresNewTimesThroughTheChangeLog)
{
    Load(S->MUE);
    TMarletScheduler* s = Form->Scheduler();
    s->SetViewType(TSchedulerViewType::svWorkWeek);
    Form->show();
    TMarletDataChangeLog* log = GetPlan()->ChangeLog();
    const bool wasActive = log->Active();
    log->SetActive(true);
    const int32_t logged = log->OperationCount();

    // The Konferenz two rows (30 minutes) later.
    TSchedulerEvent* k = EventOf(S->Konferenz, Datum(2025, 9, 17), Datum(2025, 9, 18));
    ASSERT_TRUE(k);
    const int row = s->CellBounds(Datum(2025, 9, 17) + Uhr(9, 0)).height();
    Drag(s, s->EventBounds(k).center(), QPoint(0, 2 * row));
    EXPECT_TRUE(Near(S->Konferenz->Start(), DatumUhr(2025, 9, 17, 14, 30)));
    EXPECT_TRUE(Near(S->Konferenz->Ende(), DatumUhr(2025, 9, 17, 16, 30)));
    EXPECT_GT(log->OperationCount(), logged);
    EXPECT_EQ(Refreshes, 1);

    // A plan entry does not move.
    TSchedulerEvent* lesson = EventOfTermin(S->MathAMi, Datum(2025, 9, 17), Datum(2025, 9, 18));
    ASSERT_TRUE(lesson);
    Drag(s, s->EventBounds(lesson).center(), QPoint(0, 4 * row));
    EXPECT_TRUE(Near(lesson->Start, DatumUhr(2025, 9, 17, 8, 50)));
    // Without the calendar right the entry stays too.
    CalendarRight = false;
    const int32_t after = log->OperationCount();
    Drag(s, s->EventBounds(k).center(), QPoint(0, 2 * row));
    EXPECT_TRUE(Near(S->Konferenz->Start(), DatumUhr(2025, 9, 17, 14, 30)));
    EXPECT_EQ(log->OperationCount(), after);
    EXPECT_EQ(Refreshes, 1);
    log->SetActive(wasActive);
}

// A supervision, a calendar entry and a lesson slot selected together: the
// entry goes, the slot goes only with the lesson right and a second yes,
// the supervision always stays.
TEST_F(TimeView, MixedDeleteSparesTheSupervision)
{
    struct TCase
    {
        const char* Name;
        bool CalendarRight;
        bool LessonRight;
        std::vector<QMessageBox::StandardButton> Answers;
        bool EntryGone;
        bool SlotGone;
    };
    const TCase cases[] = {
        {"all rights, yes, yes", true, true, {QMessageBox::Yes, QMessageBox::Yes}, true, true},
        {"all rights, yes, no", true, true, {QMessageBox::Yes, QMessageBox::No}, true, false},
        {"no lesson right", true, false, {QMessageBox::Yes}, true, false},
        {"first no", true, true, {QMessageBox::No}, false, false},
        {"no calendar right", false, true, {}, false, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        // Every case on a fresh school.
        Form.reset();
        B.reset();
        GetPlan()->Clear();
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        S = &B->Schule();
        GebeTerminenLehrer();
        Form = std::make_unique<TCalendarTimeViewForm>();
        Form->HasRight = [&c](const QString& APolicy, int32_t) {
            return APolicy == QStringLiteral("Tesmar.EditCalendarEvents") ? c.CalendarRight : c.LessonRight;
        };
        Form->OnPostRefreshContent = [] {};
        Load(S->SCH);
        const double mo = Datum(2025, 9, 15);
        TSchedulerEvent* aufsicht = EventOf(S->AufsichtMo, mo, mo + 1);
        TSchedulerEvent* konferenz = EventOf(S->Konferenz, mo + 2, mo + 3);
        TSchedulerEvent* deutsch = EventOfTermin(S->DeutschADi, mo + 1, mo + 2);
        ASSERT_TRUE(aufsicht && konferenz && deutsch);
        Form->Scheduler()->SelectEvent(aufsicht);
        Form->Scheduler()->SelectEvent(konferenz, true);
        Form->Scheduler()->SelectEvent(deutsch, true);
        Boxes.Texts.clear();
        Boxes.Answers.assign(c.Answers.begin(), c.Answers.end());
        Form->DeleteSelected();
        if (c.CalendarRight) {
            EXPECT_TRUE(Boxes.Texts.value(0).startsWith(QStringLiteral("3 Termin(e) markiert.")));
        }
        EXPECT_EQ(!Holds(GetPlan()->Kalender()->Eintraege(), S->Konferenz), c.EntryGone);
        // A lesson goes with its last slot.
        const bool slotGone = !Holds(GetPlan()->Veranstaltungen(), S->DeutschA) ||
                              !Holds(S->DeutschA->Termine(), S->DeutschADi);
        EXPECT_EQ(slotGone, c.SlotGone);
        EXPECT_TRUE(Holds(S->SCH->Aufsichten(), S->AufsichtMo));
        EXPECT_TRUE(EventOf(S->AufsichtMo, mo, mo + 1));
    }
}

} // namespace tfCalendarTimeView_

namespace tfCalendarTimeView_ {

// The view's entry commands open the entry editor: a new all-day entry on
// the selected day with the shown teacher as participant, and the double
// click on the Konferenz edits it. Without the calendar right both stay
// shut.
TEST_F(TimeView, EntryCommandsAndTheDoubleClickOpenTheEditor)
{
    Load(S->MUE);
    TMarletScheduler* s = Form->Scheduler();
    const double mi = Datum(2025, 9, 17);
    s->SetSelection(mi + Uhr(12, 0), mi + Uhr(13, 0));
    QList<TZETKalendereintrag*> shown;
    QList<QList<TZETDataObject*>> members;
    int32_t answer = mrOk;
    SetKalendereintragDialogRunner([&](TKalendereintragDialog* D) {
        shown << D->FTermin;
        QList<TZETDataObject*> m;
        for (int32_t i = 0; i < D->FTermin->Teilnehmer()->Count(); ++i)
            m << D->FTermin->Teilnehmer()->GetItem(i)->DataObject();
        members << m;
        if (D->Neu())
            D->edtTitel()->setText(QStringLiteral("Wandertag"));
        if (answer == mrOk)
            D->SpeichernUndSchliessen();
        return answer == mrOk ? D->ModalResult() : answer;
    });
    Form->UpdateCommands();
    QAction* ganztaegig = Form->PopupAction(QString::fromUtf8("Neues ganztägiges Ereignis"));
    ASSERT_TRUE(ganztaegig && ganztaegig->isEnabled());
    ganztaegig->trigger();
    ASSERT_EQ(shown.size(), 1);
    EXPECT_EQ(members.value(0), QList<TZETDataObject*>{S->MUE});
    TSchedulerEvent* wandertag = nullptr;
    for (TSchedulerEvent* e : EventsIn(mi, mi + 1))
        if (e->Caption == QStringLiteral("Wandertag"))
            wandertag = e;
    ASSERT_TRUE(wandertag);
    EXPECT_TRUE(wandertag->AllDayEvent);
    EXPECT_DOUBLE_EQ(wandertag->Start, mi);
    EXPECT_DOUBLE_EQ(wandertag->Finish, mi + 1);

    // The double click edits the entry under the mouse; Cancel changes
    // nothing and the view shows the plan again.
    answer = mrCancel;
    TSchedulerEvent* konferenz = EventOf(S->Konferenz, mi, mi + 1);
    ASSERT_TRUE(konferenz);
    const QPoint p = s->EventBounds(konferenz).center();
    QTest::mouseClick(s, Qt::LeftButton, {}, p);
    QTest::mouseDClick(s, Qt::LeftButton, {}, p);
    ASSERT_EQ(shown.size(), 2);
    EXPECT_EQ(shown[1], S->Konferenz);
    int konferenzen = 0;
    for (TSchedulerEvent* e : EventsIn(mi, mi + 1))
        konferenzen += e->Caption == QStringLiteral("Konferenz");
    EXPECT_EQ(konferenzen, 1);

    CalendarRight = false;
    Form->UpdateCommands();
    EXPECT_FALSE(Form->PopupAction(QStringLiteral("Neues Ereignis"))->isEnabled());
    EXPECT_FALSE(Form->PopupAction(QStringLiteral("Bearbeiten"))->isEnabled());
    Form->NewKalendereintrag(false);
    Form->EditKalendereintrag();
    EXPECT_EQ(shown.size(), 2);
    SetKalendereintragDialogRunner(nullptr);
}

} // namespace tfCalendarTimeView_

