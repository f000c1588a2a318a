/*
 * Checks the German sentences that RecurrenceDescription builds from a TRecurrenceInfo and the
 * event it points to. The pattern fields choose the wording of the rhythm, while the event
 * supplies the times or, for a long event, its length. The flag in the second argument switches
 * between the bare phrase and the full sentence with start and end dates. The infos hold plain
 * pointers to local events, so each event has to outlive the call that reads it.
 */
#include <gtest/gtest.h>

#include "controls/uRecurrenceText.h"
#include "foundation/MarletDateTime.h"

namespace tuRecurrenceText_ {

// Gives a recurring pattern event on Monday, 7 September 2026. Times count in days, so the minutes
// are divided by 1440: 90 minutes add 0.0625. Tests that need an occurrence or a single event
// clear the matching flag afterwards.
TRecurrenceEvent TimedEvent(int AStartHour, int AStartMinute, int AMinutes)
{
    TRecurrenceEvent event;
    event.IsRecurring = true;
    event.IsPattern = true;
    event.Start = platform::EncodeDateTime(2026, 9, 7, AStartHour, AStartMinute, 0, 0);
    event.Finish = event.Start + AMinutes / (24.0 * 60.0);
    return event;
}

} // namespace tuRecurrenceText_

using namespace tuRecurrenceText_;

TEST(uRecurrenceText, PatternsGiveTheirSentences)
{
    // An all-day event adds no time text, so the expected strings below hold the rhythm alone.
    const TRecurrenceEvent allDay = [] {
        TRecurrenceEvent e;
        e.IsRecurring = true;
        e.IsPattern = true;
        e.AllDayEvent = true;
        e.Start = platform::EncodeDate(2026, 9, 7);
        e.Finish = e.Start + 1;
        return e;
    }();
    struct TCase
    {
        TRecurrence Recurrence;
        int32_t Periodicity;
        TRecurrenceDayType DayType;
        int32_t DayNumber;
        TRecurrenceDays Days;
        const char* Expected;
    };
    using D = TRecurrenceDayType;
    // Weekdays count from Sunday as 0, so {1, 4} is Monday and Thursday. DayNumber is the day of
    // the month with cxdtDay, otherwise a rank in which 5 means the last one. For a yearly pattern
    // Periodicity holds the month, not an interval: 12 gives "Dezember", and 13 matches no month,
    // so the name stays empty after the space.
    const TCase cases[] = {
        {TRecurrence::cxreDaily, 1, D::cxdtEveryDay, 1, {}, "jeden Tag"},
        {TRecurrence::cxreDaily, 3, D::cxdtEveryDay, 1, {}, "alle 3 Tage"},
        {TRecurrence::cxreDaily, 1, D::cxdtWeekDay, 1, {}, "jeden Arbeitstag"},
        {TRecurrence::cxreWeekly, 1, D::cxdtDay, 1, {1, 4}, "jeden Montag und Donnerstag"},
        {TRecurrence::cxreWeekly, 1, D::cxdtDay, 1, {1, 3, 5}, "jeden Montag, Mittwoch und Freitag"},
        {TRecurrence::cxreWeekly, 1, D::cxdtDay, 1, {0}, "jeden Sonntag"},
        {TRecurrence::cxreWeekly, 2, D::cxdtDay, 1, {5}, "alle 2 Wochen am Freitag"},
        {TRecurrence::cxreMonthly, 1, D::cxdtDay, 15, {}, "jeden Monat am 15."},
        {TRecurrence::cxreMonthly, 3, D::cxdtDay, 15, {}, "jeden 3. Monat am 15."},
        {TRecurrence::cxreMonthly, 1, D::cxdtFriday, 5, {}, "jeden Monat am letzten Freitag"},
        {TRecurrence::cxreMonthly, 2, D::cxdtWeekDay, 1, {}, "jeden 2. Monat am ersten Arbeitstag"},
        {TRecurrence::cxreYearly, 12, D::cxdtDay, 24, {}, "jedes Jahr am 24. Dezember"},
        {TRecurrence::cxreYearly, 5, D::cxdtSunday, 2, {}, "am zweiten Sonntag im Mai"},
        {TRecurrence::cxreYearly, 13, D::cxdtDay, 1, {}, "jedes Jahr am 1. "},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Expected);
        // A fresh info for each case keeps fields of the previous row from leaking into the next.
        TRecurrenceInfo info;
        info.Recurrence = c.Recurrence;
        info.Periodicity = c.Periodicity;
        info.DayType = c.DayType;
        info.DayNumber = c.DayNumber;
        info.OccurDays = c.Days;
        info.Event = &allDay;
        EXPECT_EQ(RecurrenceDescription(&info, false), QString::fromUtf8(c.Expected));
    }
}

TEST(uRecurrenceText, FullSentencesCarryStartEndAndTimes)
{
    // A timed event of 90 minutes, every week on Monday, open-ended.
    const TRecurrenceEvent timed = TimedEvent(8, 0, 90);
    TRecurrenceInfo info;
    info.Recurrence = TRecurrence::cxreWeekly;
    info.OccurDays = {1};
    info.Start = platform::EncodeDate(2026, 9, 7);
    info.Event = &timed;
    EXPECT_EQ(RecurrenceDescription(&info, true),
              QStringLiteral("Dieser Termin steht jeden Montag an, beginnend am 07.09.2026 von 08:00 bis 09:30."));
    // Without the full sentence the frame, the start date and the full stop fall away, but the
    // times stay.
    EXPECT_EQ(RecurrenceDescription(&info, false), QStringLiteral("jeden Montag von 08:00 bis 09:30"));

    // An all-day daily event of one day with an end: no time text.
    TRecurrenceEvent allDay;
    allDay.IsRecurring = true;
    allDay.IsPattern = true;
    allDay.AllDayEvent = true;
    allDay.Start = platform::EncodeDate(2026, 9, 7);
    allDay.Finish = allDay.Start + 1;
    TRecurrenceInfo daily;
    daily.Recurrence = TRecurrence::cxreDaily;
    daily.DayType = TRecurrenceDayType::cxdtEveryDay;
    daily.Start = allDay.Start;
    // Five daily occurrences from 7 September end on the 11th, so the count and the end date
    // agree.
    daily.Count = 5;
    daily.EndDate = platform::EncodeDate(2026, 9, 11);
    daily.Event = &allDay;
    EXPECT_EQ(RecurrenceDescription(&daily, true),
              QStringLiteral("Dieser Termin steht jeden Tag an, beginnend am 07.09.2026 bis 11.09.2026."));

    // An event of two days and a half is described by its length.
    TRecurrenceEvent longEvent = TimedEvent(12, 0, 2 * 24 * 60 + 90);
    // The info is reused with another event. This one lasts 2970 minutes, which is 2 days, 1 hour
    // and 30 minutes, so the text names the start time and the length instead of a finish time.
    daily.Event = &longEvent;
    EXPECT_EQ(RecurrenceDescription(&daily, false),
              QStringLiteral("jeden Tag von 12:00 für 2 Tage 1 Stunde 30 Minuten"));
}

TEST(uRecurrenceText, OccurrencesUseTheirPatternAndNonRecurringEventsGiveNothing)
{
    // The two events differ in start and length, so the result shows whose times were used: 10:15
    // plus 45 minutes gives 11:00 from the pattern, while the occurrence itself would give 14:00
    // to 14:10.
    const TRecurrenceEvent pattern = TimedEvent(10, 15, 45);
    TRecurrenceEvent occurrence = TimedEvent(14, 0, 10);
    occurrence.IsPattern = false;
    occurrence.Pattern = &pattern;
    TRecurrenceInfo info;
    info.Recurrence = TRecurrence::cxreDaily;
    info.DayType = TRecurrenceDayType::cxdtEveryDay;
    info.Event = &occurrence;
    EXPECT_EQ(RecurrenceDescription(&info, false), QStringLiteral("jeden Tag von 10:15 bis 11:00"));

    TRecurrenceEvent single = TimedEvent(8, 0, 45);
    // TimedEvent sets this flag, so it must be cleared to get an event without recurrence. The
    // info still describes a daily pattern, yet the text is empty.
    single.IsRecurring = false;
    info.Event = &single;
    EXPECT_TRUE(RecurrenceDescription(&info, true).isEmpty());
    EXPECT_TRUE(RecurrenceDescription(nullptr, true).isEmpty());
}
