#pragma once
// Recurrence patterns of calendar events and their German description
// ("Dieser Termin steht jeden Montag an, beginnend am …"). The record is the
// program's own; the calendar views fill it from their events.
#include "platform/TSet.h"

#include <QString>

#include <cstdint>

enum class TRecurrence { cxreDaily, cxreWeekly, cxreMonthly, cxreYearly };

// By day number, or a kind of day, or one weekday (Sunday .. Saturday).
enum class TRecurrenceDayType {
    cxdtDay,
    cxdtEveryDay,
    cxdtWeekDay,
    cxdtWeekEndDay,
    cxdtSunday,
    cxdtMonday,
    cxdtTuesday,
    cxdtWednesday,
    cxdtThursday,
    cxdtFriday,
    cxdtSaturday
};

// Weekdays, Sunday = 0 .. Saturday = 6.
using TRecurrenceDays = TSet<int, uint8_t>;

// One event: times are day numbers (days since 30 December 1899).
struct TRecurrenceEvent
{
    bool IsRecurring = false;
    bool IsPattern = false;                      // the pattern event itself
    const TRecurrenceEvent* Pattern = nullptr;   // the pattern of an occurrence
    bool AllDayEvent = false;
    double Start = 0;
    double Finish = 0;
    double Duration() const { return Finish - Start; }
};

struct TRecurrenceInfo
{
    TRecurrence Recurrence = TRecurrence::cxreDaily;
    // Every n days, weeks or months; for yearly patterns the month 1 .. 12.
    int32_t Periodicity = 1;
    TRecurrenceDayType DayType = TRecurrenceDayType::cxdtDay;
    // Day of the month, or 1 .. 5 for first .. last.
    int32_t DayNumber = 1;
    TRecurrenceDays OccurDays;
    double Start = 0;
    int32_t Count = -1; // negative: no end
    double EndDate = 0;
    const TRecurrenceEvent* Event = nullptr;
};

// The pattern sentence; Full asks for the whole sentence with start, end and
// times. Empty for no information or an event that does not recur.
QString RecurrenceDescription(const TRecurrenceInfo* Info, bool Full);

// Minutes as the calendar writes durations: "1 Tag 2 Stunden 30 Minuten".
QString RecurrenceMinutesToText(int64_t Minutes);
