/*
 * Checks date, date-time and time-span values against fixed examples: ISO, RFC 822, WMI and locale
 * texts, arithmetic and its limits, and conversion to system, Unix and file times. A moment is a
 * double day number, with the day in the whole part and the time of day in the fraction, while a
 * span is an unsigned count of milliseconds. Expected values mostly come from the small helpers at
 * the top, so results are compared as exact doubles. Some expectations depend on the time zone of
 * the process, and a few blocks run just for one named TZ value. Tests about the current time
 * replace the process-wide platform clock, so it has to be put back before the next test.
 */
#include <gtest/gtest.h>

#include "foundation/MarletDateTime.h"
#include "foundation/PlatformErrors.h"

#include <QThread>

#include <cstdlib>

namespace {

// Day number of a clock time, without any zone conversion. Trailing parts default to zero, so
// DT(2024, 3, 15) is midnight. EXPECT_EQ compares doubles bit for bit, so an expected value summed
// up in another way could differ in the last bits.
double DT(int y, int m, int d, int h = 0, int n = 0, int s = 0, int ms = 0)
{
    return platform::EncodeDateTime(y, m, d, h, n, s, ms);
}

// The local clock time of a UTC instant as a day number.
double LocalOfUtc(int y, int m, int d, int h, int n)
{
    // toLocalTime() uses the zone of the process, so the expected value moves with TZ instead of
    // being tied to one zone. Seconds are not a parameter; a caller that needs them adds them as a
    // fraction of a day.
    return platform::QDateTimeToDateTime(QDateTime(QDate(y, m, d), QTime(h, n), Qt::UTC).toLocalTime());
}

// Empty when TZ is not set. The comparisons with zone names then fail and the zone-specific checks
// are skipped, even if the machine itself runs in that zone.
QString Zone()
{
    const char* tz = std::getenv("TZ");
    return tz ? QString::fromLatin1(tz) : QString();
}

// Runs f and returns the message of the exception it raises. The marker text for a normal return
// makes a missing exception show up as a plain text mismatch. Exceptions not derived from
// EMarletException pass through and fail the test in gtest.
template <typename F>
QString ErrorOf(F&& f)
{
    try {
        f();
    } catch (const EMarletException& e) {
        return e.Message();
    }
    return QStringLiteral("<no error>");
}

} // namespace

TEST(MarletDateTime, IsoTextIsLocalClockTimeWithFixedZ)
{
    const double value = DT(2024, 3, 15, 10, 20, 30, 123);
    // The Z is a fixed letter here and not a statement about UTC: 10:20 is written as 10:20 in
    // every zone and is read back unchanged.
    EXPECT_EQ(DateTimeToISO8601(false, value), QStringLiteral("2024-03-15T10:20:30.123Z"));
    EXPECT_EQ(ISO8601ToDateTime(QStringLiteral("2024-03-15T10:20:30.123Z")), value);
    EXPECT_EQ(DateToISO8601(value), QStringLiteral("2024-03-15"));
    EXPECT_EQ(TimeToISO8601(false, value), QStringLiteral("10:20:30.123Z"));
    // A time of day alone is written on the day 0.
    EXPECT_EQ(DateTimeToISO8601(false, platform::EncodeTime(8, 0, 0, 0)),
              QStringLiteral("1899-12-30T08:00:00.000Z"));
    // A default value is the empty moment and gives empty text through the class, whereas the free
    // function above writes a full text for a time on day 0.
    EXPECT_EQ(TMarletDateTime().ToISO8601(), QString());
}

TEST(MarletDateTime, WrittenAtHalfPastTwoReadsBackHalfPastTwoInThisZone)
{
    // Run under several TZ settings by the test registration.
    platform::ScopedClock clock(QDateTime(QDate(2026, 7, 1), QTime(14, 30), Qt::LocalTime));
    const TMarletDateTime now = TMarletDateTime::Now();
    const QString text = now.ToISO8601();
    // The same body runs under different TZ values, so the zone is added to the failure message to
    // tell the runs apart.
    EXPECT_EQ(text, QStringLiteral("2026-07-01T14:30:00.000Z")) << qPrintable(Zone());
    const TMarletDateTime back = TMarletDateTime::FromISO8601(text);
    EXPECT_TRUE(back == now);
    EXPECT_EQ(back.ToString(QStringLiteral("hh:nn")), QStringLiteral("14:30"));
    EXPECT_EQ(platform::DateTimeToQDateTime(back).time(), QTime(14, 30));
}

TEST(MarletDateTime, IsoReadingByPosition)
{
    // Fields are taken by their position. An offset after the time does not shift it: both +05:00
    // and -08:00 leave 10:20:30.123. Milliseconds count when a zone mark follows; without one,
    // .123 is dropped. Missing parts fall back to the first month, first day or midnight, and
    // unreadable seconds become 0. The digits after the point are a plain count of milliseconds,
    // so .5 means 5 ms and not 500. An all-zero date gives 0.
    struct Case
    {
        const char* text;
        double expected;
    } cases[] = {
        {"2024-03-15T10:20:30.123+05:00", DT(2024, 3, 15, 10, 20, 30, 123)},
        {"2024-03-15T10:20:30.123-08:00", DT(2024, 3, 15, 10, 20, 30, 123)},
        {"2024-03-15T10:20:30.123", DT(2024, 3, 15, 10, 20, 30)},
        {"2024-03-15T10:20:30Z", DT(2024, 3, 15, 10, 20, 30)},
        {"2024-03-15T10:20", DT(2024, 3, 15, 10, 20)},
        {"2024-03-15", DT(2024, 3, 15)},
        {"2024-03", DT(2024, 3, 1)},
        {"2024", DT(2024, 1, 1)},
        {"0000-00-00T00:00:00", 0},
        {"2024-03-15T10:20:xx.5Z", DT(2024, 3, 15, 10, 20, 0, 5)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ISO8601ToDateTime(QString::fromLatin1(c.text)), c.expected);
    }
    // Letters in the year or hour raise, unlike letters in the seconds above. Month 13 and 30
    // February raise as well. Year 0000 passes just in the all-zero date; with a real month and
    // day it is refused.
    for (const char* bad : {"", "20x4-03-15", "2024-13-01", "2024-02-30", "2024-03-15Tab:00", "0000-01-01"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(ISO8601ToDateTime(QString::fromLatin1(bad)), platform::EConvertError);
    }
    EXPECT_EQ(ISO8601ToDate(QStringLiteral("2024-03-15")), DT(2024, 3, 15));
    EXPECT_EQ(ISO8601ToTime(QStringLiteral("10:20:30.123Z")), platform::EncodeTime(10, 20, 30, 123));
    EXPECT_EQ(ISO8601ToTime(QStringLiteral("10:20")), platform::EncodeTime(10, 20, 0, 0));
    EXPECT_THROW(ISO8601ToTime(QStringLiteral("1x:20")), platform::EConvertError);
    // The date type cuts the time off and does not round: one millisecond before midnight is still
    // 15 March.
    EXPECT_EQ(TMarletDate::FromISO8601(QStringLiteral("2024-03-15T23:59:59.999Z")).Value(), DT(2024, 3, 15));
}

TEST(MarletDateTime, IsoWithZoneWritesLocalOffset)
{
    const double value = DT(2024, 1, 15, 12, 0, 0, 5);
    // offsetFromUtc() gives seconds, so this is the offset in minutes at noon on that very day,
    // negative west of Greenwich.
    const int offset = QDateTime(QDate(2024, 1, 15), QTime(12, 0), Qt::LocalTime).offsetFromUtc() / 60;
    // The sign is written on its own and the digits come from the absolute value. An offset of
    // -210 minutes gives '-', 210 / 60 = 03 and 210 % 60 = 30, so -03:30.
    const QString expected = QStringLiteral("2024-01-15T12:00:00.005%1%2:%3")
                                 .arg(offset >= 0 ? QLatin1Char('+') : QLatin1Char('-'))
                                 .arg(std::abs(offset) / 60, 2, 10, QLatin1Char('0'))
                                 .arg(std::abs(offset) % 60, 2, 10, QLatin1Char('0'));
    EXPECT_EQ(TMarletDateTime(value).ToISO8601(true), expected);
    // The offset is ignored when read back: the clock time stays.
    EXPECT_EQ(ISO8601ToDateTime(expected), value);
    if (Zone() == QLatin1String("Asia/Kolkata")) {
        EXPECT_TRUE(expected.endsWith(QLatin1String("+05:30")));
    }
    if (Zone() == QLatin1String("UTC")) {
        EXPECT_TRUE(expected.endsWith(QLatin1String("+00:00")));
    }
    // The offset belongs to the written date and not to today: one hour in January, two in July.
    if (Zone() == QLatin1String("Europe/Berlin")) {
        EXPECT_TRUE(expected.endsWith(QLatin1String("+01:00")));
        EXPECT_TRUE(TimeToISO8601(true, DT(2024, 7, 1, 9, 0)).endsWith(QLatin1String("+02:00")));
        // The hour skipped when summer time starts has no offset.
        EXPECT_THROW(DateTimeToISO8601(true, DT(2024, 3, 31, 2, 30)), platform::EConvertError);
        EXPECT_EQ(DateTimeToISO8601(false, DT(2024, 3, 31, 2, 30)), QStringLiteral("2024-03-31T02:30:00.000Z"));
    }
}

TEST(MarletDateTime, Rfc822ConvertsToLocalTime)
{
    // The zone is subtracted to reach UTC before the result is turned into local time: 04:00 at
    // +0530 is 22:30 UTC on the day before. With -0100 it goes the other way, to 05:00 UTC. The
    // weekday may be missing and the month name may be in lower case.
    EXPECT_EQ(RFC822ToDateTime(QStringLiteral("Tue, 10 Jun 2003 04:00:00 +0530")), LocalOfUtc(2003, 6, 9, 22, 30));
    EXPECT_EQ(RFC822ToDateTime(QStringLiteral("Tue, 10 Jun 2003 04:00:00 GMT")), LocalOfUtc(2003, 6, 10, 4, 0));
    EXPECT_EQ(RFC822ToDateTime(QStringLiteral("10 jun 2003 04:00:00 -0100")), LocalOfUtc(2003, 6, 10, 5, 0));
    // Without a zone the time is taken as UTC.
    EXPECT_EQ(RFC822ToDateTime(QStringLiteral("Tue, 10 Jun 2003 04:00:00")), LocalOfUtc(2003, 6, 10, 4, 0));
    // A weekday with nothing after it gives the empty value 0 and does not raise, unlike a wrong
    // month name or a 31 June.
    EXPECT_EQ(RFC822ToDateTime(QStringLiteral("Tue,")), 0);
    EXPECT_THROW(RFC822ToDateTime(QStringLiteral("Tue, 10 Jux 2003 04:00:00 GMT")), platform::EConvertError);
    EXPECT_THROW(RFC822ToDateTime(QStringLiteral("Tue, 31 Jun 2003 04:00:00 GMT")), platform::EConvertError);
    EXPECT_EQ(TMarletDateTime::FromRFC822(QStringLiteral("Tue, 10 Jun 2003 04:00:00 GMT")).Value(),
              LocalOfUtc(2003, 6, 10, 4, 0));
}

TEST(MarletDateTime, TimeSpanText)
{
    // The interval format takes the largest unit that divides the span without a rest: 90000 ms is
    // not a whole number of minutes, so it becomes 90 seconds, and 1500 ms stays in milliseconds.
    // A count of one uses the singular word. The clock formats put the days and a point in front
    // just when there are days. Milliseconds are padded to two digits, so 4 is written as 04 and
    // 123 stays as it is.
    struct Case
    {
        uint64_t ms;
        TMarletTimeSpanFormat format;
        const char* text;
    } cases[] = {
        {0, TMarletTimeSpanFormat::tsfInterval, ""},
        {86400000, TMarletTimeSpanFormat::tsfInterval, "1 Tag"},
        {3 * 86400000ULL, TMarletTimeSpanFormat::tsfInterval, "3 Tage"},
        {3 * 3600000, TMarletTimeSpanFormat::tsfInterval, "3 Stunden"},
        {60000, TMarletTimeSpanFormat::tsfInterval, "1 Minute"},
        {90000, TMarletTimeSpanFormat::tsfInterval, "90 Sekunden"},
        {1500, TMarletTimeSpanFormat::tsfInterval, "1500 Millisekunden"},
        {1, TMarletTimeSpanFormat::tsfInterval, "1 Millisekunde"},
        {90061000, TMarletTimeSpanFormat::tsfMinSec, "1.01:01:01"},
        {3723000, TMarletTimeSpanFormat::tsfMinSec, "01:02:03"},
        {3723004, TMarletTimeSpanFormat::tsfMinSecMSec, "01:02:03:04"},
        {90061123, TMarletTimeSpanFormat::tsfMinSecMSec, "1.01:01:01:123"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TMarletTimeSpan(c.ms).ToString(c.format), QString::fromUtf8(c.text));
    }
}

TEST(MarletDateTime, TimeSpanParsing)
{
    // Reads either a number with a unit word, in any of the cases shown regardless of capitals, or
    // days.hours:minutes:seconds:milliseconds. A lone number means hours, so 02:30 is two and a
    // half hours and not minutes and seconds. At most four digits are taken for it: 12345 is read
    // as 1234 hours. Blanks around the separators and text after the seconds are ignored.
    struct Case
    {
        const char* text;
        uint64_t ms;
    } cases[] = {
        {"2 Tage", 172800000},
        {"1 tag", 86400000},
        {" 3 Stunden ", 10800000},
        {"5 Minuten", 300000},
        {"90 Sekunden", 90000},
        {"1500 Millisekunden", 1500},
        {"1.02:03:04:5", 86400000 + 2 * 3600000 + 3 * 60000 + 4000 + 5},
        {"02:30", 2 * 3600000 + 30 * 60000},
        {"1 . 2 : 3", 86400000 + 2 * 3600000 + 3 * 60000},
        {"7", 7 * 3600000},
        {"12345", 1234ULL * 3600000},
        {"01:02:03 trailing", 3723000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(TMarletTimeSpan::FromString(QString::fromUtf8(c.text)).Value(), c.ms);
    }
    // A separator must be followed by a number, so "1." and "1.2:" are refused although their
    // beginning is readable. The overload with a default value returns that default where the
    // other one raises.
    for (const char* bad : {"", "Tage", "x1", "1.", "1:", "1.2:"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf([&] { TMarletTimeSpan::FromString(QString::fromUtf8(bad)); }),
                  QStringLiteral("Dauer ist ungültig."));
        EXPECT_EQ(TMarletTimeSpan::FromString(QString::fromUtf8(bad), TMarletTimeSpan(42)).Value(), 42u);
    }
}

TEST(MarletDateTime, TimeSpanArithmetic)
{
    // 30 days are 2592000000 ms, which no longer fits a signed 32-bit integer; the sum has to be
    // done in 64 bits.
    EXPECT_EQ(TMarletTimeSpan().AddDays(30).Value(), 2592000000ULL);
    EXPECT_EQ(TMarletTimeSpan::Create(1, 2, 3, 4, 5).Value(), 93784005ULL);
    // The arguments of Create are aligned at the right end, at the milliseconds. Four arguments
    // start with hours, five with days, two with seconds, and a single one is milliseconds. Adding
    // or dropping an argument therefore changes the unit of all the others.
    EXPECT_EQ(TMarletTimeSpan::Create(2, 0, 0, 0).Value(), 7200000ULL);
    // Reaching exactly zero is allowed. One step further, as in the next line with 5 s - 10 s,
    // raises instead of wrapping round to a huge unsigned number.
    EXPECT_EQ(TMarletTimeSpan::Create(5000).AddSeconds(-5).Value(), 0u);
    EXPECT_EQ(ErrorOf([] { TMarletTimeSpan::Create(5, 0).AddSeconds(-10); }), QStringLiteral("Dauer ist ungültig."));
    EXPECT_EQ(ErrorOf([] { (void)(TMarletTimeSpan(1) - TMarletTimeSpan(2)); }), QStringLiteral("Dauer ist ungültig."));
    EXPECT_EQ((TMarletTimeSpan(5) + TMarletTimeSpan(7)).Value(), 12u);
    EXPECT_TRUE(TMarletTimeSpan(5) < TMarletTimeSpan(7));
    const TMarletTimeSpan span = TMarletTimeSpan::Create(1, 2, 3, 4, 5);
    EXPECT_EQ(span.Days(), 1u);
    EXPECT_EQ(span.Hours(), 2u);
    EXPECT_EQ(span.Minutes(), 3u);
    EXPECT_EQ(span.Seconds(), 4u);
    EXPECT_EQ(span.Milliseconds(), 5u);
}

TEST(MarletDateTime, DateTruncatesAndRejectsBadDates)
{
    EXPECT_EQ(TMarletDate(45000.75).Value(), 45000);
    // Negative day numbers become the empty value 0. They are not truncated to -1.
    EXPECT_EQ(TMarletDate(-1.5).Value(), 0);
    EXPECT_EQ(TMarletDateTime(-1.5).Value(), 0);
    // The negative day is set to 0 by itself and the time part is kept, which leaves 0.25, or
    // 06:00 on day 0.
    EXPECT_EQ(TMarletDateTime::Create(-3.0, 0.25).Value(), 0.25);
    EXPECT_EQ(TMarletDate::Create(2024, 2, 29).Value(), DT(2024, 2, 29));
    const QString range = QStringLiteral("Argument is out of range.");
    EXPECT_EQ(ErrorOf([] { TMarletDate::Create(2023, 2, 29); }), range);
    // Hour 24 and millisecond 1000 are refused rather than carried into the next day or second.
    EXPECT_EQ(ErrorOf([] { TMarletDateTime::Create(2024, 1, 1, 24, 0, 0, 0); }), range);
    EXPECT_EQ(ErrorOf([] { TMarletDateTime::Create(2024, 1, 1, 0, 0, 0, 1000); }), range);
    // Subtracting a later date from an earlier one raises for the date type. Date-times differ:
    // both orders below give the same distance of one day.
    EXPECT_EQ(ErrorOf([] { (void)(TMarletDate::Create(2024, 1, 1) - TMarletDate::Create(2024, 1, 2)); }), range);
    EXPECT_EQ((TMarletDate::Create(2024, 1, 2) - TMarletDate::Create(2024, 1, 1)).Value(), 86400000u);
    const TMarletDateTime a = TMarletDateTime::Create(2024, 1, 1, 0, 0, 0, 0);
    const TMarletDateTime b = TMarletDateTime::Create(2024, 1, 2, 0, 0, 0, 0);
    EXPECT_EQ((a - b).Value(), 86400000u);
    EXPECT_EQ((b - a).Value(), 86400000u);
    // Adding a span to a date keeps the whole day only.
    EXPECT_EQ((TMarletDate::Create(2024, 1, 1) + TMarletTimeSpan::Create(0, 23, 59, 59, 999)).Value(),
              DT(2024, 1, 1));
    EXPECT_EQ((TMarletTimeSpan::Create(1, 0, 0, 0, 0) + TMarletDate::Create(2024, 1, 1)).Value(), DT(2024, 1, 2));
    // Taking one millisecond from a date lands at 23:59:59.999 on the day before, and cutting off
    // the time then leaves 31 December.
    EXPECT_EQ((TMarletDate::Create(2024, 1, 1) - TMarletTimeSpan(1)).Value(), DT(2023, 12, 31));
    EXPECT_TRUE(TMarletDate(DT(2024, 1, 1)) == TMarletDate(DT(2024, 1, 1, 18)));
}

TEST(MarletDateTime, DateAndTimeArithmetic)
{
    const TMarletDateTime jan31 = TMarletDateTime::Create(2024, 1, 31, 10, 15, 0, 0);
    // The day is limited to the length of the target month, so 31 January plus one month is 29
    // February in a leap year. The time of day stays.
    EXPECT_EQ(jan31.AddMonths(1).Value(), DT(2024, 2, 29, 10, 15));
    EXPECT_EQ(jan31.AddYears(1).Value(), DT(2025, 1, 31, 10, 15));
    // Negative months cross year ends: 13 back from January 2024 is December 2022.
    EXPECT_EQ(jan31.AddMonths(-13).Value(), DT(2022, 12, 31, 10, 15));
    EXPECT_EQ(jan31.AddDays(1).Value(), DT(2024, 2, 1, 10, 15));
    EXPECT_EQ(jan31.AddHours(14).Value(), DT(2024, 2, 1, 0, 15));
    EXPECT_EQ(jan31.AddMinutes(-15).Value(), DT(2024, 1, 31, 10, 0));
    EXPECT_EQ(jan31.AddSeconds(3600).Value(), DT(2024, 1, 31, 11, 15));
    EXPECT_EQ(jan31.AddMilliseconds(1).ToISO8601(), QStringLiteral("2024-01-31T10:15:00.001Z"));
    EXPECT_EQ((jan31 + TMarletTimeSpan::Create(1, 0, 0, 0)).Value(), DT(2024, 1, 31, 11, 15));
    // Three arguments start with minutes, so this adds one minute, while the four arguments in the
    // line before add one hour.
    EXPECT_EQ((jan31 + TMarletTimeSpan::Create(1, 0, 0)).Value(), DT(2024, 1, 31, 10, 16));
    EXPECT_EQ((jan31 - TMarletTimeSpan::Create(10, 15, 0, 0)).Value(), DT(2024, 1, 31));
    // Results before the day 0 become empty; past the calendar they raise.
    EXPECT_EQ(TMarletDateTime(0.5).AddDays(-1).Value(), 0);
    EXPECT_EQ(TMarletDateTime(0.5).AddHours(-13).Value(), 0);
    EXPECT_THROW(TMarletDateTime(DT(9999, 12, 31)).AddDays(1), EMarletDateTimeError);
    EXPECT_THROW(TMarletDateTime(DT(9999, 12, 31)).AddMonths(1), EMarletDateTimeError);
    EXPECT_THROW(TMarletDate(DT(9999, 12, 31)).AddYears(1), EMarletDateTimeError);
    EXPECT_EQ(TMarletDate(DT(2024, 2, 29)).AddYears(1).Value(), DT(2025, 2, 28));
    EXPECT_EQ(TMarletDate(DT(2024, 2, 29)).AddWeeks(-1).Value(), DT(2024, 2, 22));
    // Comparisons see milliseconds, not the bits below them.
    const double base = DT(2024, 5, 5, 5, 5, 5, 5);
    // One millisecond is 1 / 86400000 of a day. A tenth of that still compares equal, a whole one
    // does not.
    EXPECT_TRUE(TMarletDateTime(base) == TMarletDateTime(base + 0.1 / 86400000.0));
    EXPECT_TRUE(TMarletDateTime(base) < TMarletDateTime(base + 1.0 / 86400000.0));
    EXPECT_TRUE(TMarletDateTime(base) <= TMarletDateTime(base));
    EXPECT_FALSE(TMarletDateTime(base) != TMarletDateTime(base));
    // Takes the day from the first argument and the time of day from the second, and ignores the
    // rest of both.
    EXPECT_EQ(CombineDateTime(DT(2024, 1, 1, 23), DT(1999, 9, 9, 6, 30)), DT(2024, 1, 1, 6, 30));
}

TEST(MarletDateTime, OrdinalsAndWeekdaySpans)
{
    // Weekday ordinals run from Monday = 1 to Sunday = 7. The calls that raise below lie just
    // outside the ranges for days, weeks and months.
    EXPECT_EQ(TMarletDate::DayOfWeekFromOrdinal(7), TMarletDayOfWeek::Sunday);
    EXPECT_EQ(TMarletDate::DayOfWeekFromOrdinal(1), TMarletDayOfWeek::Monday);
    EXPECT_EQ(TMarletDate::DayOfMonthFromOrdinal(31), TMarletDayOfMonth::Day31);
    EXPECT_EQ(TMarletDate::MonthFromOrdinal(12), TMarletMonth::December);
    EXPECT_EQ(TMarletDate::WeekOfMonthFromOrdinal(5), TMarletWeekOfMonth::Week5);
    EXPECT_THROW(TMarletDate::DayOfMonthFromOrdinal(0), EMarletDateTimeError);
    EXPECT_THROW(TMarletDate::WeekOfMonthFromOrdinal(6), EMarletDateTimeError);
    EXPECT_THROW(TMarletDate::DayOfWeekFromOrdinal(8), EMarletDateTimeError);
    EXPECT_THROW(TMarletDate::MonthFromOrdinal(13), EMarletDateTimeError);
    // Both end days are counted and the span may run over the end of the week: Friday, Saturday,
    // Sunday, Monday make 4. The same day twice is 1 and not 8.
    EXPECT_EQ(DayOfWeekSpan(TMarletDayOfWeek::Friday, TMarletDayOfWeek::Monday), 4);
    EXPECT_EQ(DayOfWeekSpan(TMarletDayOfWeek::Monday, TMarletDayOfWeek::Sunday), 7);
    EXPECT_EQ(DayOfWeekSpan(TMarletDayOfWeek::Monday, TMarletDayOfWeek::Monday), 1);
    EXPECT_EQ(TMarletDate::Create(2024, 3, 15).DayOfWeek(), TMarletDayOfWeek::Friday);
}

TEST(MarletDateTime, ClockDrivesNowAndToday)
{
    {
        platform::ScopedClock clock(DT(2024, 12, 24, 18, 0, 0, 250));
        EXPECT_EQ(TMarletDateTime::Now().Value(), DT(2024, 12, 24, 18, 0, 0, 250));
        EXPECT_EQ(TMarletDate::Today().Value(), DT(2024, 12, 24));
        // Six hours on from 18:00 reach midnight, so the date changes while the 250 ms remain.
        platform::Clock::Advance(6 * 3600000);
        EXPECT_EQ(TMarletDate::Today().Value(), DT(2024, 12, 25));
        {
            // Scoped clocks nest. When the inner one ends, the outer time comes back including the
            // six hours it was advanced, and not the instant it was created with.
            platform::ScopedClock inner(QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
            EXPECT_EQ(platform::Clock::CurrentDateTimeUtc(), QDateTime(QDate(2020, 1, 1), QTime(0, 0), Qt::UTC));
            EXPECT_EQ(platform::Clock::NowUtc(), DT(2020, 1, 1));
        }
        EXPECT_EQ(TMarletDateTime::Now().Value(), DT(2024, 12, 25, 0, 0, 0, 250));
    }
    // With the outer scope gone as well, the platform clock follows the system clock again.
    EXPECT_FALSE(platform::Clock::IsFixed());
    // Read before Now(), so that Now() cannot lie earlier. The upper bound of 1.0 / 24 day is one
    // hour.
    const double before = platform::QDateTimeToDateTime(QDateTime::currentDateTime());
    const double now = TMarletDateTime::Now().Value();
    EXPECT_GE(now, before);
    EXPECT_LT(now - before, 1.0 / 24);
}

TEST(MarletDateTime, ARunningClockStartsAtItsInstantAndRunsOn)
{
    // A public screen started late on a Tuesday evening goes on into Wednesday.
    const QDateTime start(QDate(2025, 11, 4), QTime(23, 59, 59, 900), Qt::LocalTime);
    qputenv("ONDO_TEST_CLOCK_VARIABLE", "2025-11-04T23:59:59.900");
    ASSERT_TRUE(platform::Clock::SetRunningFromEnvironment("ONDO_TEST_CLOCK_VARIABLE"));
    EXPECT_FALSE(platform::Clock::IsFixed());
    // Milliseconds the running clock has moved on since its start instant. The time between
    // setting and reading it counts too, hence a range and not an exact value.
    const qint64 first = platform::Clock::CurrentMSecsSinceEpoch() - start.toMSecsSinceEpoch();
    EXPECT_GE(first, 0);
    EXPECT_LT(first, 60000);
    // The start is 100 ms before midnight, so a pause of 150 ms is enough to carry the clock into
    // 5 November. The check after it asks for more than 100 ms of progress, which leaves some room
    // for coarse timers.
    QThread::msleep(150);
    EXPECT_GT(platform::Clock::CurrentMSecsSinceEpoch() - start.toMSecsSinceEpoch(), first + 100);
    EXPECT_EQ(TMarletDate::Today().Value(), DT(2025, 11, 5));
    // An unreadable value leaves the clock as it is.
    qputenv("ONDO_TEST_CLOCK_VARIABLE", "morgen");
    // The return value tells whether a time was taken over. On false, the running clock goes on
    // from its earlier start, as the unchanged date shows.
    EXPECT_FALSE(platform::Clock::SetRunningFromEnvironment("ONDO_TEST_CLOCK_VARIABLE"));
    EXPECT_EQ(TMarletDate::Today().Value(), DT(2025, 11, 5));
    qunsetenv("ONDO_TEST_CLOCK_VARIABLE");
    EXPECT_FALSE(platform::Clock::SetRunningFromEnvironment("ONDO_TEST_CLOCK_VARIABLE"));
    // The running clock is not bound to a scope. Without this call, the tests that follow in the
    // same process would go on in November 2025.
    platform::Clock::Reset();
    EXPECT_LT(std::abs(platform::Clock::CurrentMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch()), 60000);
}

TEST(MarletDateTime, SystemUnixFileAndWmiTimes)
{
    const TMarletDateTime value = TMarletDateTime::Create(2024, 3, 15, 10, 20, 30, 123);
    const platform::TSystemTime st = value.ToWindowsTime();
    EXPECT_EQ(st.wYear, 2024);
    EXPECT_EQ(st.wMonth, 3);
    EXPECT_EQ(st.wDay, 15);
    // Windows counts weekdays from Sunday = 0, so Friday is 5.
    EXPECT_EQ(st.wDayOfWeek, 5);
    EXPECT_EQ(st.wMilliseconds, 123);
    EXPECT_TRUE(TMarletDateTime::FromWindowsTime(st) == value);
    platform::TSystemTime bad = st;
    bad.wMonth = 13;
    EXPECT_THROW(TMarletDateTime::FromWindowsTime(bad), EMarletDateTimeError);

    // The clock time is taken as it stands, as if it were UTC, so the result does not depend on
    // the zone: one day and one second are 86401. The date type below drops its noon and gives
    // 86400.
    EXPECT_EQ(TMarletDateTime(DT(1970, 1, 2, 0, 0, 1)).ToUnixTime(), 86401);
    EXPECT_EQ(TMarletDate(DT(1970, 1, 2, 12)).ToUnixTime(), 86400);
    EXPECT_EQ(TMarletDateTime::FromUnixTime(1710498030).Value(), DT(2024, 3, 15, 10, 20, 30));
    EXPECT_EQ(TMarletDate::FromUnixTime(1710498030).Value(), DT(2024, 3, 15));

    // 2024-03-15 10:20:30 UTC as a Windows file time.
    const platform::TFileTime ft = (1710498030ULL + 11644473600ULL) * 10000000ULL;
    // A file time counts steps of 100 ns since 1601, ten million to the second; 11644473600
    // seconds lie between 1601 and 1970. With false the UTC clock time is returned, with true it
    // is converted to local time.
    EXPECT_EQ(FileTimeToDateTime(ft, false), DT(2024, 3, 15, 10, 20, 30));
    // LocalOfUtc has no seconds, so the 30 seconds are added as a fraction of a day.
    EXPECT_EQ(FileTimeToDateTime(ft, true), LocalOfUtc(2024, 3, 15, 10, 20) + 30.0 / 86400);
    platform::TFileTime back = 0;
    DateTimeToFileTime(false, back, DT(2024, 3, 15, 10, 20, 30));
    EXPECT_EQ(back, ft);
    DateTimeToFileTime(true, back, FileTimeToDateTime(ft, true));
    EXPECT_EQ(back, ft);

    // The +060 at the end is ignored, as with ISO texts, and the clock time stays. A text with
    // just the date gives the empty value, while a letter among the digits raises.
    EXPECT_EQ(TMarletDateTime::FromWmiFormat(QVariant(QStringLiteral("20240315102030.000000+060"))).Value(),
              DT(2024, 3, 15, 10, 20, 30));
    EXPECT_EQ(TMarletDateTime::FromWmiFormat(QVariant(QStringLiteral("20240315"))).Value(), 0);
    EXPECT_THROW(TMarletDateTime::FromWmiFormat(QVariant(QStringLiteral("2024031510x030.0"))), platform::EConvertError);
}

TEST(MarletDateTime, LocaleTextsAndPatterns)
{
    // The test main runs in a German locale.
    const TMarletDateTime value = TMarletDateTime::Create(2024, 3, 15, 10, 20, 30, 0);
    EXPECT_EQ(value.Date().ToString(), QStringLiteral("15.03.2024"));
    EXPECT_EQ(value.ToString(), QStringLiteral("15.03.2024 10:20:30"));
    // At midnight the time is left out and just the date is written.
    EXPECT_EQ(TMarletDateTime(DT(2024, 3, 15)).ToString(), QStringLiteral("15.03.2024"));
    EXPECT_EQ(TMarletDateTime().ToString(), QString());
    // Five y still give a four-digit year. Here mm follows the year and means the month; in the
    // next pattern it follows h and means minutes, whereas nn stands for minutes in both places it
    // is used. Text in single quotes is copied as it is.
    EXPECT_EQ(value.ToString(QStringLiteral("-yyyyy-mm-dd-hh-nn-ss")), QStringLiteral("-2024-03-15-10-20-30"));
    EXPECT_EQ(value.ToString(QStringLiteral("d.m.yy h:mm 'Uhr' zzz")), QStringLiteral("15.3.24 10:20 Uhr 000"));
    EXPECT_EQ(value.ToString(QStringLiteral("dddd, d. mmmm yyyy")), QStringLiteral("Freitag, 15. März 2024"));
    EXPECT_EQ(value.ToString(QStringLiteral("hh:nn am/pm")), QStringLiteral("10:20 am"));

    EXPECT_EQ(TMarletDate::Create(QStringLiteral("15.03.2024")).Value(), DT(2024, 3, 15));
    EXPECT_EQ(TMarletDateTime::Create(QStringLiteral("15.03.2024 10:20")).Value(), DT(2024, 3, 15, 10, 20));
    // A text with just a time gives that time on day 0.
    EXPECT_EQ(TMarletDateTime::Create(QStringLiteral("10:20:30")).Value(), platform::EncodeTime(10, 20, 30, 0));
    // A wrong part spoils the whole text: a valid date with hour 25 is refused and not read as the
    // date alone.
    for (const char* bad : {"", "morgen", "31.02.2024", "15.03.2024 25:00"}) {
        SCOPED_TRACE(bad);
        EXPECT_EQ(ErrorOf([&] { TMarletDateTime::Create(QString::fromUtf8(bad)); }),
                  QStringLiteral("Argument is out of range."));
    }
    {
        // The clock is fixed because a date without a year takes the current one: "1.2." becomes
        // February 2026, although that is already past in December. Two-digit years can fall into
        // either century, 30 into 2030 and 90 into 1990.
        platform::ScopedClock clock(DT(2026, 12, 16, 12));
        EXPECT_EQ(TMarletDate::Create(QStringLiteral("1.2.")).Value(), DT(2026, 2, 1));
        EXPECT_EQ(TMarletDate::Create(QStringLiteral("1.2.30")).Value(), DT(2030, 2, 1));
        EXPECT_EQ(TMarletDate::Create(QStringLiteral("1.2.90")).Value(), DT(1990, 2, 1));
    }
    // Explicit settings replace those of the German locale, both for the order of the parts when
    // reading (month first) and for the separator when writing.
    const platform::TFormatSettings us = platform::TFormatSettings::FromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(TMarletDate::Create(QStringLiteral("3/15/2024"), us).Value(), DT(2024, 3, 15));
    EXPECT_EQ(value.Date().ToString(us), QStringLiteral("3/15/2024"));
}
