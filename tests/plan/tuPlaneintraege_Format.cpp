/*
 * Checks the text helpers that show and read durations, list a lesson's appointments and give the
 * plan's date, and the copying of calendar entries and tasks. The helpers take their settings from
 * global state, so the fixture installs options, a fixed clock and the German language, and fills
 * the global plan through B. Each test picks a display format in Optionen before calling a helper.
 * TearDown undoes the global part, so no test sees the plan of another.
 */
#include <gtest/gtest.h>

#include "plan/PlanConnection.h"
#include "plan/PlanOptions.h"
#include "plan/uPlaneintraege.h"
#include "plan/uPlaneintraege_Format.h"
#include "tests/plan/PlanFixture.h"

namespace tuPlaneintraegeFormat_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;
using F = TZETDurationDisplayFormat;

// Installed once by pointer in SetUp, so assigning Format affects the next helper call without
// installing it again.
class TFormatOptions : public platform::TPlanOptions
{
public:
    F Format = F::diEventHours;
    F DurationDisplayFormat() const override { return Format; }
};

// The helpers read the global plan's settings and calendar: the builder B
// sets them up and the plan is reset afterwards. Lessons come from the
// standard school in a plan of its own.
struct uPlaneintraege_Format : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    // Fixed to 10 September 2025, 10:00, because the plan's date text depends on what today is.
    platform::ScopedClock Uhrzeit{DatumUhr(2025, 9, 10, 10, 0)};
    TFormatOptions Optionen;
    // Created in SetUp and not with the fixture, so that the options are in place before the
    // global plan is built.
    std::unique_ptr<plantests::TPlanBuilder> B;
    plantests::TPlanBuilder Schule;

    void SetUp() override
    {
        platform::SetPlanOptions(&Optionen);
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        // One lesson lasts 45 minutes; the lesson figures in these tests follow from it, such as
        // 90 minutes = 2.
        B->Einstellungen()->SetMinProDefaultStd(45);
    }
    void TearDown() override
    {
        // B works on the global plan, so it is released before that plan is reset. The options
        // pointer is cleared too, since Optionen dies with the fixture.
        B.reset();
        GetPlan()->Reset();
        platform::SetPlanOptions(nullptr);
    }
};

// Zero is empty with FormatDauer but "0" with FormatDauerZeit. 50 / 45 gives 1,111 lessons, and
// 1530 minutes are one day of 1440 plus 90.
TEST_F(uPlaneintraege_Format, DurationsInEachDisplayFormat)
{
    struct Case { F Format; float Minuten; const char* Dauer; const char* DauerZeit; };
    const Case cases[] = {
        {F::diEventHours, 0, "", "0"},
        {F::diTimeHours, 0, "", "0"},
        {F::diMinutes, 0, "", "0"},
        {F::diEventHours, 90, "2", "2"},      // 90 / 45 lessons
        {F::diEventHours, 50, "1,111", "0:50"},  // a fraction of whole minutes: time form with DauerZeit
        {F::diTimeHours, 90, "1:30", "1:30"},
        {F::diTimeHours, 1530, "1T 1:30", "1T 1:30"},
        {F::diMinutes, 90, "90", "90"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Dauer);
        Optionen.Format = c.Format;
        EXPECT_EQ(FormatDauer(nullptr, c.Minuten), QString::fromUtf8(c.Dauer));
        EXPECT_EQ(FormatDauerZeit(nullptr, c.Minuten), QString::fromUtf8(c.DauerZeit));
    }
    Optionen.Format = F::diTimeHours;
    EXPECT_EQ(FormatZeitspanne(Uhr(8, 0), Uhr(9, 30)), QStringLiteral("1:30"));
    EXPECT_EQ(FormatStunden(true, 0), QString());
    // 2 lessons of 45 minutes are 90 minutes, shown as 1:30; with true, zero lessons give an empty
    // text.
    EXPECT_EQ(FormatStunden(false, 2), QStringLiteral("1:30"));
    EXPECT_EQ(FormatFloatDigits(2, 3.14159), QStringLiteral("3,14"));
    // The leading space brings the text to four characters, as long as "3,14" above.
    EXPECT_EQ(FormatFloatDigits(1, 2.5), QStringLiteral(" 2,5"));
}

// A bare number follows the display format: "90" means minutes with diMinutes, otherwise 90
// lessons or 4050 minutes. Forms with a colon or T read the same in every format tried: "2T 3:15"
// is 2880 + 195 = 3075.
TEST_F(uPlaneintraege_Format, TypedDurationsReadAsMinutes)
{
    struct Case { F Format; const char* Text; float Minuten; };
    const Case cases[] = {
        {F::diMinutes, "90", 90},
        {F::diEventHours, "90", 90 * 45},
        {F::diTimeHours, "90", 90 * 45},
        {F::diMinutes, "1:30", 90},
        {F::diEventHours, "1:30", 90},
        {F::diTimeHours, "1:30", 90},
        {F::diTimeHours, "2T 3:15", 3075},
        {F::diTimeHours, "2t", 2880},
        {F::diMinutes, "2T", 2880},
        {F::diTimeHours, "1T 2", 1440 + 90},  // days, then lessons
        {F::diMinutes, "abc", 0},
        {F::diTimeHours, " ", 2 * 45},          // empty: the standard of 2 lessons
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text);
        Optionen.Format = c.Format;
        EXPECT_FLOAT_EQ(ParseDauerText(QString::fromUtf8(c.Text), 2, 45), c.Minuten);
    }
    Optionen.Format = F::diTimeHours;
    EXPECT_FLOAT_EQ(ParseDauer(QStringLiteral("1:30"), 0, 45), 90);
    // Reads into lessons instead of minutes: 90 / 45 = 2.
    EXPECT_FLOAT_EQ(ParseStunden(QStringLiteral("1:30")), 2);
}

TEST_F(uPlaneintraege_Format, AppointmentsOfALessonInOneLine)
{
    const plantests::TStandardSchule& s = Schule.Schule();
    Optionen.Format = F::diEventHours;
    // Monday 45 minutes = 1 lesson; Wednesday 08:50-10:40 less the break of
    // 20 minutes (the time frame books adaptively) = 90 minutes = 2 lessons.
    EXPECT_EQ(GetTermineText(nullptr, s.MathA, false), QStringLiteral("1 - 2"));
    EXPECT_EQ(GetTermineText(s.K5a, s.MathA, true), QStringLiteral("1 [R101] - 2 [R101]"));
    s.MathAMo->SetBlockID(QStringLiteral("B1"));
    s.MathAMo->Lehrer()->Add(s.MUE);
    // The brackets hold block, teacher and room in this order. Wednesday shows the room alone, as
    // only Monday's appointment was given the others.
    EXPECT_EQ(GetTermineText(nullptr, s.MathA, true), QStringLiteral("1 [B1, MUE, R101] - 2 [R101]"));
    Schule.Zeitrahmen()->SetBookAdaptive(false);  // now the break counts: 110 minutes
    // 110 minutes are no whole number of lessons, so the time form 1:50 appears.
    EXPECT_EQ(GetTermineText(nullptr, s.MathA, false), QStringLiteral("1 - 1:50"));
    EXPECT_EQ(GetTermineText(nullptr, nullptr, true), QString());
}

TEST_F(uPlaneintraege_Format, CopiesOfEntriesAndTasksStayInTheirCalendar)
{
    TZETKalender* calendar = GetPlan()->Kalender();
    TZETKalendereintrag* konferenz = B->Kalendereintrag(QStringLiteral("Konferenz"), DatumUhr(2025, 9, 17, 14, 0),
                                                        DatumUhr(2025, 9, 17, 16, 0), false, false);
    const int32_t entries = calendar->Eintraege()->Count();
    TZETKalendereintrag* copy = CopyKalendereintrag(konferenz);
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(calendar->Eintraege()->Count(), entries + 1);
    EXPECT_EQ(copy->Anzeige(), QStringLiteral("Konferenz"));
    EXPECT_EQ(copy->Start(), konferenz->Start());
    EXPECT_NE(copy->ID(), konferenz->ID());

    auto* task = NewDataObject<TZETAufgabe>(calendar->Aufgaben());
    calendar->Aufgaben()->Add(task);
    task->SetAnzeige(QStringLiteral("Zeugnisse"));
    TZETAufgabe* taskCopy = CopyAufgabe(task);
    ASSERT_NE(taskCopy, nullptr);
    // The original and its copy; the calendar held no tasks before.
    EXPECT_EQ(calendar->Aufgaben()->Count(), 2);
    EXPECT_EQ(taskCopy->Anzeige(), QStringLiteral("Zeugnisse"));

    TZETKalendereintrag* moved =
        AufgabeToKalendereintrag(taskCopy, DatumUhr(2025, 9, 15, 8, 0), DatumUhr(2025, 9, 15, 9, 0));
    ASSERT_NE(moved, nullptr);
    // The task is moved and not copied: it leaves the task list as the entry is added, so taskCopy
    // must not be used from here on.
    EXPECT_EQ(calendar->Aufgaben()->Count(), 1);
    EXPECT_EQ(calendar->Eintraege()->Count(), entries + 2);
    EXPECT_EQ(moved->Anzeige(), QStringLiteral("Zeugnisse"));
    EXPECT_DOUBLE_EQ(moved->Start(), DatumUhr(2025, 9, 15, 8, 0));
    EXPECT_DOUBLE_EQ(moved->Ende(), DatumUhr(2025, 9, 15, 9, 0));
    EXPECT_EQ(CopyAufgabe(nullptr), nullptr);
}

// The text needs both a change date and a file or a connection. A change on the clock's own day
// reads "Heute", one a week earlier shows its date.
TEST_F(uPlaneintraege_Format, PlanStandIsEmptyForAnUnsavedPlanAndShownWhileConnected)
{
    EXPECT_EQ(GetPlanStandText(), QString());
    GetPlan()->SetChanged(DatumUhr(2025, 9, 10, 7, 5));
    EXPECT_EQ(GetPlanStandText(), QString());  // no file, no server

    struct TOnline : platform::TConnectionInfo
    {
        bool Connected() const override { return true; }
    } online;
    platform::SetConnectionInfo(&online);
    EXPECT_EQ(GetPlanStandText(), QStringLiteral("Stand: 07:05, Heute"));
    GetPlan()->SetChanged(DatumUhr(2025, 9, 3, 16, 30));
    // the short month name of the German locale
    EXPECT_EQ(GetPlanStandText(), QStringLiteral("Stand: 16:30, 03. Sept"));
    // online is local to this test, so the global pointer must be cleared before it goes out of
    // scope. The checks above are EXPECTs, so a failure still gets here.
    platform::SetConnectionInfo(nullptr);
}

} // namespace tuPlaneintraegeFormat_
