#pragma once
// The plain types of the plan's time model: points in time as day numbers,
// weekdays, school weeks 1..56 and semesters 1..6, and the few routines that
// convert, combine and rank them.
#include <QString>

#include <cstdint>

#include "platform/TSet.h"

using TZETDateTime = double;
using TZETDate = double;
using TZETTime = double;

enum class TZETDay : uint8_t {
    zetNoDay = 0,
    zetMonday = 1,
    zetTuesday = 2,
    zetWednesday = 3,
    zetThursday = 4,
    zetFriday = 5,
    zetSaturday = 6,
    zetSunday = 7,
};
using TZETDays = TSet<TZETDay, uint8_t>;

// A school week, 1 being the first week of the timetable range.
using TZETWeek = int;
constexpr TZETWeek ZETFirstWeek = 1;
constexpr TZETWeek ZETLastWeek = 56;
using TZETWeeks = TSet<TZETWeek, uint64_t>;
// A week number where 0 means none.
using TZETWeekIndex = int;

using TZETHalbjahr = int;
constexpr TZETHalbjahr ZETFirstHalbjahr = 1;
constexpr TZETHalbjahr ZETLastHalbjahr = 6;
using TZETGewaehlt = TSet<TZETHalbjahr, uint8_t>;

enum class TZETNeueAenderungAb : uint8_t {
    ncToday = 0,
    ncLastPublishing = 1,
    nc15min = 2,
    nc30min = 3,
    nc45min = 4,
    nc1Hour = 5,
    nc2Hours = 6,
    nc4Hours = 7,
    nc8Hours = 8,
    nc1Day = 9,
    nc2Days = 10,
};

// How durations are shown and typed: as lesson hours, as clock hours or as
// minutes.
enum class TZETDurationDisplayFormat : uint8_t {
    diEventHours = 0,
    diTimeHours = 1,
    diMinutes = 2,
};

QString WeeksToString(TZETWeeks Weeks);
TZETWeeks StringToWeeks(const QString& Text);
QString GewaehltToString(TZETGewaehlt Semesters);
TZETGewaehlt StringToGewaehlt(const QString& Text);

// In these the empty set stands for all weeks.
TZETWeeks IntersectWeeks(TZETWeeks A, TZETWeeks B);
TZETWeeks SubtractWeeks(TZETWeeks A, TZETWeeks B, uint8_t Count);

int32_t WeeksSortIndex(TZETWeeks Weeks);
TZETDateTime MergeDateTime(TZETDateTime ADate, TZETDateTime ATime);
QString UrlEncodeText(const QString& Text);
