/*
 * Turns a recurrence record into German text, built from resource strings and the day and month
 * names of the default format settings. RecurrenceDescription joins two parts: RecurrencePattern
 * words the rhythm from the record, and RecurrenceTimeText words the time of day from the event.
 * RecurrenceMinutesToText supplies the length of long events and can also be called by itself. The
 * fragments carry their own leading or trailing spaces, so RecurrenceDescription adds none and the
 * order of the pieces matters.
 */
#include "controls/uRecurrenceText.h"

#include "foundation/MarletDateTime.h"
#include "foundation/MarletI18n.h"

#include <QStringList>

#include <cmath>

namespace {

MARLET_RESOURCESTRING(SRecFirst, "ersten");
MARLET_RESOURCESTRING(SRecSecond, "zweiten");
MARLET_RESOURCESTRING(SRecThird, "dritten");
MARLET_RESOURCESTRING(SRecFourth, "vierten");
MARLET_RESOURCESTRING(SRecLast, "letzten");
MARLET_RESOURCESTRING(SRecDay, "Tag");
MARLET_RESOURCESTRING(SRecWeekDay, "Arbeitstag");
MARLET_RESOURCESTRING(SRecWeekEndDay, "Wochenendtag");
MARLET_RESOURCESTRING(SRecEveryNDays, "alle %d Tage");
MARLET_RESOURCESTRING(SRecEveryDay, "jeden Tag");
MARLET_RESOURCESTRING(SRecEveryWeekDay, "jeden Arbeitstag");
MARLET_RESOURCESTRING(SRecEveryWeek, "jeden ");
MARLET_RESOURCESTRING(SRecEveryNWeeks, "alle %d Wochen am %s");
MARLET_RESOURCESTRING(SRecEveryNMonthsByNumber, "jeden %d. Monat am %s.");
MARLET_RESOURCESTRING(SRecEveryMonthByNumber, "jeden Monat am %d.");
MARLET_RESOURCESTRING(SRecEveryNMonthsByType, "jeden %d. Monat am %s %s");
MARLET_RESOURCESTRING(SRecEveryMonthByType, "jeden Monat am %s %s");
MARLET_RESOURCESTRING(SRecYearlyByNumber, "jedes Jahr am %d. %s");
MARLET_RESOURCESTRING(SRecYearlyByType, "am %s %s im %s");
MARLET_RESOURCESTRING(SRecSentenceStart, "Dieser Termin steht ");
MARLET_RESOURCESTRING(SRecSentenceStarting, " an, beginnend");
MARLET_RESOURCESTRING(SRecOn, " am ");
MARLET_RESOURCESTRING(SRecUntil, " bis ");
MARLET_RESOURCESTRING(SRecFrom, " von ");
MARLET_RESOURCESTRING(SRecFor, " für ");
MARLET_RESOURCESTRING(SRecFullStop, ".");
MARLET_RESOURCESTRING(SRecComma, ", ");
MARLET_RESOURCESTRING(SRecSpace, " ");
MARLET_RESOURCESTRING(SRecAnd, "und ");
MARLET_RESOURCESTRING(SRecMinuteOne, "%d Minute");
MARLET_RESOURCESTRING(SRecMinutes, "%d Minuten");
MARLET_RESOURCESTRING(SRecHourOne, "%d Stunde");
MARLET_RESOURCESTRING(SRecHours, "%d Stunden");
MARLET_RESOURCESTRING(SRecDayOne, "%d Tag");
MARLET_RESOURCESTRING(SRecDays, "%d Tage");

using platform::ResFormat;
using platform::ResStr;

// Gives an empty text outside 1 to 5. RecurrencePattern calls it even when DayNumber is a day of
// the month, so a value such as 15 has to pass.
QString RecurrenceOrdinal(int32_t ADayNumber)
{
    switch (ADayNumber) {
    case 1: return ResStr(SRecFirst);
    case 2: return ResStr(SRecSecond);
    case 3: return ResStr(SRecThird);
    case 4: return ResStr(SRecFourth);
    case 5: return ResStr(SRecLast);
    default: return QString();
    }
}

QString RecurrenceDayTypeText(TRecurrenceDayType ADayType, const platform::TFormatSettings& AFormat)
{
    switch (ADayType) {
    case TRecurrenceDayType::cxdtDay: return QString();
    case TRecurrenceDayType::cxdtEveryDay: return ResStr(SRecDay);
    case TRecurrenceDayType::cxdtWeekDay: return ResStr(SRecWeekDay);
    case TRecurrenceDayType::cxdtWeekEndDay: return ResStr(SRecWeekEndDay);
    default: {
        // The weekdays follow one another from cxdtSunday in the order of LongDayNames, so the
        // distance is the index: cxdtMonday is 5 - 4 = 1. Reordering the enum shifts the names.
        const int day = int(ADayType) - int(TRecurrenceDayType::cxdtSunday);
        return AFormat.LongDayNames.value(day);
    }
    }
}

QString RecurrenceDayList(const TRecurrenceDays& ADays, const platform::TFormatSettings& AFormat)
{
    QStringList names;
    for (int day = 0; day < 7; ++day)
        if (ADays.Contains(day))
            names.append(AFormat.LongDayNames.value(day));
    QString result;
    // The last name but one is followed by a space, those before it by a comma, and "und "
    // precedes the last of several: "Montag, Dienstag und Mittwoch". The size is signed, so for
    // one name size - 2 is -1 and no separator is added.
    for (qsizetype i = 0; i < names.size(); ++i) {
        if (i == names.size() - 1 && names.size() > 1)
            result += ResStr(SRecAnd);
        result += names[i];
        if (i < names.size() - 2)
            result += ResStr(SRecComma);
        else if (i == names.size() - 2)
            result += ResStr(SRecSpace);
    }
    return result;
}

QString RecurrencePattern(const TRecurrenceInfo& Info, const platform::TFormatSettings& AFormat)
{
    const QString ordinal = RecurrenceOrdinal(Info.DayNumber);
    const QString dayText = RecurrenceDayTypeText(Info.DayType, AFormat);
    const bool byNumber = Info.DayType == TRecurrenceDayType::cxdtDay;
    switch (Info.Recurrence) {
    case TRecurrence::cxreDaily:
        if (Info.DayType == TRecurrenceDayType::cxdtWeekDay)
            return ResStr(SRecEveryWeekDay);
        return Info.Periodicity == 1 ? ResStr(SRecEveryDay) : ResFormat(SRecEveryNDays, Info.Periodicity);
    case TRecurrence::cxreWeekly: {
        const QString days = RecurrenceDayList(Info.OccurDays, AFormat);
        return Info.Periodicity == 1 ? ResStr(SRecEveryWeek) + days
                                     : ResFormat(SRecEveryNWeeks, Info.Periodicity, days);
    }
    case TRecurrence::cxreMonthly:
        // By number, day 15 with Periodicity 2 gives "jeden 2. Monat am 15."; that format takes
        // the day as %s, hence QString::number.
        if (byNumber)
            return Info.Periodicity == 1
                       ? ResFormat(SRecEveryMonthByNumber, Info.DayNumber)
                       : ResFormat(SRecEveryNMonthsByNumber, Info.Periodicity, QString::number(Info.DayNumber));
        return Info.Periodicity == 1 ? ResFormat(SRecEveryMonthByType, ordinal, dayText)
                                     : ResFormat(SRecEveryNMonthsByType, Info.Periodicity, ordinal, dayText);
    case TRecurrence::cxreYearly: {
        // Periodicity is the month here, not an interval: 3 picks index 2. A value outside 1 to 12
        // leaves the month name empty.
        const QString month = Info.Periodicity >= 1 && Info.Periodicity <= 12
                                  ? AFormat.LongMonthNames.value(Info.Periodicity - 1)
                                  : QString();
        if (byNumber)
            return ResFormat(SRecYearlyByNumber, Info.DayNumber, month);
        return ResFormat(SRecYearlyByType, ordinal, dayText, month);
    }
    }
    return QString();
}

QString RecurrenceTimeText(const TRecurrenceEvent& Event, const platform::TFormatSettings& AFormat)
{
    const double duration = Event.Duration();
    // Exactly one whole day needs no times; an all-day event of two days goes on and gets its
    // start and " für 2 Tage".
    if (Event.AllDayEvent && duration == 1.0)
        return QString();
    QString result = ResStr(SRecFrom) + platform::FormatDateTime(QStringLiteral("t"), Event.Start, AFormat);
    // Below one day the finish is given as a time, even past midnight. From one day on the length
    // replaces it: 1.5 days are 2160 minutes, "1 Tag 12 Stunden". Rounding absorbs the binary
    // error of day fractions, where truncation could lose a minute.
    if (duration < 1.0)
        result += ResStr(SRecUntil) + platform::FormatDateTime(QStringLiteral("t"), Event.Finish, AFormat);
    else
        result += ResStr(SRecFor) + RecurrenceMinutesToText(std::llround(duration * 24 * 60));
    return result;
}

} // namespace

QString RecurrenceMinutesToText(int64_t Minutes)
{
    const int64_t days = Minutes / (24 * 60);
    // Leaves out the hours already counted as days: 1590 minutes are 26 hours, and 26 % 24 = 2,
    // beside 1 day and 30 minutes.
    const int64_t hours = Minutes / 60 % 24;
    const int64_t minutes = Minutes % 60;
    QStringList parts;
    if (days > 0)
        parts.append(ResFormat(days == 1 ? SRecDayOne : SRecDays, days));
    if (hours > 0)
        parts.append(ResFormat(hours == 1 ? SRecHourOne : SRecHours, hours));
    // Zero minutes are dropped unless nothing else was written, so 0 gives "0 Minuten" and not an
    // empty text.
    if (minutes > 0 || parts.isEmpty())
        parts.append(ResFormat(minutes == 1 ? SRecMinuteOne : SRecMinutes, minutes));
    return parts.join(QLatin1Char(' '));
}

QString RecurrenceDescription(const TRecurrenceInfo* Info, bool Full)
{
    if (!Info || !Info->Event || !Info->Event->IsRecurring)
        return QString();
    const platform::TFormatSettings format = platform::TFormatSettings::Default();
    const QString pattern = RecurrencePattern(*Info, format);
    const TRecurrenceEvent* event = Info->Event;
    // An occurrence takes its times from its pattern event, so the text describes the series and
    // not the single date.
    if (!event->IsPattern && event->Pattern)
        event = event->Pattern;
    const QString timeText = RecurrenceTimeText(*event, format);
    if (!Full)
        return pattern + timeText;
    QString start = ResStr(SRecOn) + platform::FormatDateTime(QStringLiteral("ddddd"), Info->Start, format);
    // EndDate is used only with a Count of 0 or more.
    if (Info->Count >= 0)
        start += ResStr(SRecUntil) + platform::FormatDateTime(QStringLiteral("ddddd"), Info->EndDate, format);
    return ResStr(SRecSentenceStart) + pattern + ResStr(SRecSentenceStarting) + start + timeText
           + ResStr(SRecFullStop);
}
