#pragma once
// Dates and times as day numbers: days since 1899-12-30 as a double, the
// time of day as the fraction; 0 means empty. Three value records
// (TMarletTimeSpan, TMarletDate, TMarletDateTime) and the text forms that the
// stored formats use (ISO 8601, RFC 822, WMI), Windows system and file times
// and Unix times.
//
// The clock. Code that needs "now" or "today" asks platform::Clock, never the
// system directly, so that tests can fix the time:
//
//     platform::ScopedClock clock(QDateTime(QDate(2024, 3, 15), QTime(14, 30)));
//     TMarletDateTime::Now();   // 2024-03-15 14:30 local time
//
// Clock::Now()/Today() give local day numbers, Clock::CurrentDateTime() a
// QDateTime in local time, Clock::CurrentMSecsSinceEpoch() the instant.
// SetFixed() stops the clock at an instant, Advance() moves a fixed clock on,
// SetRunningFrom() lets it run on from another instant (the system clock's
// pace), Reset() returns to the system clock. The clock is safe to read from any
// thread.
//
// Records convert implicitly to and from the day number (double). Compare
// records with records: a comparison of a record with a bare number is
// ambiguous.
#include "foundation/MarletExceptions.h"

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

class EMarletDateTimeError : public EMarletException
{
public:
    using EMarletException::EMarletException;
};

// "Argument is out of range." and "Dauer ist ungültig."
QString SMarletDateTimeOutOfRange();
QString SMarletDateTimeInvalidDuration();

enum class TMarletTimeSpanFormat { tsfInterval, tsfMinSec, tsfMinSecMSec };
enum class TMarletDayOfWeek { Sunday, Monday, Tuesday, Wednesday, Thursday, Friday, Saturday };
enum class TMarletMonth {
    January, February, March, April, May, June,
    July, August, September, October, November, December
};
enum class TMarletDayOfMonth {
    Day1, Day2, Day3, Day4, Day5, Day6, Day7, Day8, Day9, Day10, Day11, Day12, Day13, Day14, Day15,
    Day16, Day17, Day18, Day19, Day20, Day21, Day22, Day23, Day24, Day25, Day26, Day27, Day28,
    Day29, Day30, Day31, LastDay
};
enum class TMarletWeekOfMonth { Week1, Week2, Week3, Week4, Week5, LastWeek };

// English abbreviations of months ("Jan".."Dec") and days ("Sun".."Sat").
extern const char* const MarletMonthAbbreviations[12];
extern const char* const MarletDayAbbreviations[7];

namespace platform {

// The runtime's calendar routines and locale format settings.

constexpr int64_t MSecsPerDay = 86400000;
constexpr double UnixDateDelta = 25569.0; // 1970-01-01 as a day number

// Windows system time record (wDayOfWeek: 0 Sunday).
struct TSystemTime
{
    uint16_t wYear = 0;
    uint16_t wMonth = 0;
    uint16_t wDayOfWeek = 0;
    uint16_t wDay = 0;
    uint16_t wHour = 0;
    uint16_t wMinute = 0;
    uint16_t wSecond = 0;
    uint16_t wMilliseconds = 0;
};

// Windows file time: 100-nanosecond intervals since 1601-01-01 00:00 UTC.
using TFileTime = uint64_t;

// Locale-dependent format settings, with patterns in the runtime's date
// formatting language (d dd ddd dddd ddddd dddddd m mm mmm mmmm yy yyyy
// h hh n nn s ss z zzz t tt c am/pm a/p ampm / : "literal" 'literal').
struct TFormatSettings
{
    QString ShortDateFormat;
    QString LongDateFormat;
    QString ShortTimeFormat;
    QString LongTimeFormat;
    QChar DateSeparator;
    QChar TimeSeparator;
    QString TimeAMString;
    QString TimePMString;
    QStringList ShortMonthNames; // 12
    QStringList LongMonthNames;  // 12
    QStringList ShortDayNames;   // 7, Sunday first
    QStringList LongDayNames;    // 7, Sunday first

    static TFormatSettings FromLocale(const QLocale& locale);
    // The settings of the default QLocale.
    static TFormatSettings Default();
};

// Routines on day numbers. The Try forms return false for impossible values,
// the others raise EConvertError.
bool TryEncodeDate(int year, int month, int day, double& result);
bool TryEncodeTime(int hour, int minute, int second, int msec, double& result);
double EncodeDate(int year, int month, int day);
double EncodeTime(int hour, int minute, int second, int msec);
// Date plus time; a negative date gets the time subtracted (the runtime's rule).
double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec);
// The value rounded to whole milliseconds, the runtime's decoding precision.
int64_t DateTimeToMSecs(double value);
double MSecsToDateTime(int64_t msecs);
void DecodeDate(double value, int& year, int& month, int& day);
void DecodeTime(double value, int& hour, int& minute, int& second, int& msec);
void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec);
int DaysInMonth(int year, int month);
// Adds months, clipping the day to the target month's last day; keeps the time.
double IncMonth(double value, int months);
// The day number of a local QDateTime, and back (local time).
double QDateTimeToDateTime(const QDateTime& value);
QDateTime DateTimeToQDateTime(double value, Qt::TimeSpec spec = Qt::LocalTime);

QString FormatDateTime(const QString& format, double value,
                       const TFormatSettings& settings = TFormatSettings::Default());
bool TryStrToDate(const QString& text, double& result,
                  const TFormatSettings& settings = TFormatSettings::Default());
bool TryStrToTime(const QString& text, double& result,
                  const TFormatSettings& settings = TFormatSettings::Default());
bool TryStrToDateTime(const QString& text, double& result,
                      const TFormatSettings& settings = TFormatSettings::Default());

// The program's one clock (see the top of this header).
class Clock
{
public:
    static QDateTime CurrentDateTime();    // local time
    static QDateTime CurrentDateTimeUtc();
    static qint64 CurrentMSecsSinceEpoch();
    static double Now();      // local day number with time
    static double Today();    // local day number, whole day
    static double NowUtc();   // UTC day number with time

    static void SetFixed(const QDateTime& instant);
    static void SetFixedLocal(double localDayNumber);
    static void Advance(qint64 msecs); // moves a fixed clock; no effect otherwise
    static void SetRunningFrom(const QDateTime& instant);
    // SetRunningFrom() the ISO 8601 date-time in the environment variable;
    // false (and the clock as it was) when it is unset or no date-time.
    static bool SetRunningFromEnvironment(const char* variable);
    static void Reset();
    static bool IsFixed();
};

// Fixes the clock for a scope and restores the previous state after it.
class ScopedClock
{
public:
    explicit ScopedClock(const QDateTime& instant);
    explicit ScopedClock(double localDayNumber);
    ~ScopedClock();
    ScopedClock(const ScopedClock&) = delete;
    ScopedClock& operator=(const ScopedClock&) = delete;

private:
    bool FWasFixed;
    qint64 FPrevious;
};

} // namespace platform

struct TMarletTimeSpan
{
    uint64_t FValue = 0;

    TMarletTimeSpan() = default;
    TMarletTimeSpan(uint64_t AValue) : FValue(AValue) {}
    operator uint64_t() const { return FValue; }

    static TMarletTimeSpan Create(uint64_t ADays, uint64_t AHours, uint64_t AMinutes,
                                  uint64_t ASeconds, uint64_t AMilliseconds);
    static TMarletTimeSpan Create(uint64_t AHours, uint64_t AMinutes, uint64_t ASeconds,
                                  uint64_t AMilliseconds);
    static TMarletTimeSpan Create(uint64_t AMinutes, uint64_t ASeconds, uint64_t AMilliseconds);
    static TMarletTimeSpan Create(uint64_t ASeconds, uint64_t AMilliseconds);
    static TMarletTimeSpan Create(uint64_t AValue);

    uint64_t Value() const { return FValue; }
    uint64_t Days() const;
    uint64_t Hours() const;        // within the day
    uint64_t Minutes() const;      // within the hour
    uint64_t Seconds() const;      // within the minute
    uint64_t Milliseconds() const; // within the second

    TMarletTimeSpan AddDays(int AValue) const;
    TMarletTimeSpan AddHours(int AValue) const;
    TMarletTimeSpan AddMinutes(int AValue) const;
    TMarletTimeSpan AddSeconds(int AValue) const;
    TMarletTimeSpan AddMilliseconds(int AValue) const;

    QString ToString(TMarletTimeSpanFormat AFormat = TMarletTimeSpanFormat::tsfInterval) const;
    static TMarletTimeSpan FromString(const QString& AValue);
    static TMarletTimeSpan FromString(const QString& AValue, TMarletTimeSpan DefaultTimeSpan);

    friend TMarletTimeSpan operator+(const TMarletTimeSpan& a, const TMarletTimeSpan& b);
    friend TMarletTimeSpan operator-(const TMarletTimeSpan& a, const TMarletTimeSpan& b);
    friend bool operator==(const TMarletTimeSpan& a, const TMarletTimeSpan& b) { return a.FValue == b.FValue; }
    friend bool operator!=(const TMarletTimeSpan& a, const TMarletTimeSpan& b) { return a.FValue != b.FValue; }
    friend bool operator<(const TMarletTimeSpan& a, const TMarletTimeSpan& b) { return a.FValue < b.FValue; }
    friend bool operator<=(const TMarletTimeSpan& a, const TMarletTimeSpan& b) { return a.FValue <= b.FValue; }
    friend bool operator>(const TMarletTimeSpan& a, const TMarletTimeSpan& b) { return a.FValue > b.FValue; }
    friend bool operator>=(const TMarletTimeSpan& a, const TMarletTimeSpan& b) { return a.FValue >= b.FValue; }

private:
    TMarletTimeSpan Add(int AValue, uint64_t AUnit) const;
};

struct TMarletDate
{
    double FValue = 0;

    TMarletDate() = default;
    TMarletDate(double AValue); // the whole day; negative gives 0
    operator double() const { return FValue; }

    static TMarletDate Create(uint16_t AYear, uint16_t AMonth, uint16_t ADay);
    static TMarletDate Create(double AValue);
    static TMarletDate Create(const QString& ADate);
    static TMarletDate Create(const QString& ADate, const platform::TFormatSettings& FormatSettings);

    double Value() const { return FValue; }
    bool IsEmpty() const { return FValue == 0; }
    int Year() const;
    int Month() const;
    int Day() const;
    TMarletDayOfWeek DayOfWeek() const;

    TMarletDate AddDays(int AValue) const;
    TMarletDate AddWeeks(int AValue) const;
    TMarletDate AddMonths(int AValue) const;
    TMarletDate AddYears(int AValue) const;

    QString ToISO8601() const;
    QString ToString() const;
    QString ToString(const platform::TFormatSettings& FormatSettings) const;
    QString ToString(const QString& Format) const;
    QString ToString(const QString& Format, const platform::TFormatSettings& FormatSettings) const;
    platform::TSystemTime ToWindowsTime() const;
    int64_t ToUnixTime() const;

    static TMarletDate FromISO8601(const QString& AValue);
    static TMarletDate FromWindowsTime(const platform::TSystemTime& AValue);
    static TMarletDate FromUnixTime(int64_t AValue);
    static TMarletDate Empty() { return TMarletDate(); }
    static TMarletDate Today();

    static TMarletDayOfMonth DayOfMonthFromOrdinal(int AValue);
    static TMarletDayOfWeek DayOfWeekFromOrdinal(int AValue);
    static TMarletMonth MonthFromOrdinal(int AValue);
    static TMarletWeekOfMonth WeekOfMonthFromOrdinal(int AValue);

    friend TMarletDate operator+(const TMarletDate& a, const TMarletTimeSpan& b);
    friend TMarletDate operator+(const TMarletTimeSpan& a, const TMarletDate& b);
    friend TMarletDate operator-(const TMarletDate& a, const TMarletTimeSpan& b);
    friend TMarletTimeSpan operator-(const TMarletDate& a, const TMarletDate& b);
    friend bool operator==(const TMarletDate& a, const TMarletDate& b);
    friend bool operator!=(const TMarletDate& a, const TMarletDate& b);
    friend bool operator<(const TMarletDate& a, const TMarletDate& b);
    friend bool operator<=(const TMarletDate& a, const TMarletDate& b);
    friend bool operator>(const TMarletDate& a, const TMarletDate& b);
    friend bool operator>=(const TMarletDate& a, const TMarletDate& b);
};

struct TMarletDateTime
{
    double FValue = 0;

    TMarletDateTime() = default;
    TMarletDateTime(double AValue); // negative gives 0
    operator double() const { return FValue; }

    static TMarletDateTime Create(double AValue);
    static TMarletDateTime Create(double ADate, double ATime);
    static TMarletDateTime Create(const QString& AValue);
    static TMarletDateTime Create(const QString& AValue, const platform::TFormatSettings& FormatSettings);
    static TMarletDateTime Create(uint16_t AYear, uint16_t AMonth, uint16_t ADay, uint16_t AHour,
                                  uint16_t AMinute, uint16_t ASecond, uint16_t AMilliseconds);

    double Value() const { return FValue; }
    bool IsEmpty() const { return FValue == 0; }
    TMarletDate Date() const { return TMarletDate(FValue); }

    TMarletDateTime AddYears(int AValue) const;
    TMarletDateTime AddMonths(int AValue) const;
    TMarletDateTime AddDays(int AValue) const;
    TMarletDateTime AddHours(int AValue) const;
    TMarletDateTime AddMinutes(int AValue) const;
    TMarletDateTime AddSeconds(int AValue) const;
    TMarletDateTime AddMilliseconds(int AValue) const;

    QString ToISO8601(bool IncludeTimeZone = false) const;
    QString ToString() const;
    QString ToString(const platform::TFormatSettings& FormatSettings) const;
    QString ToString(const QString& Format) const;
    QString ToString(const QString& Format, const platform::TFormatSettings& FormatSettings) const;
    platform::TSystemTime ToWindowsTime() const;
    int64_t ToUnixTime() const;

    static TMarletDateTime FromISO8601(const QString& AValue);
    static TMarletDateTime FromRFC822(const QString& AValue);
    static TMarletDateTime FromWindowsTime(const platform::TSystemTime& AValue);
    static TMarletDateTime FromUnixTime(int64_t AValue);
    static TMarletDateTime FromWmiFormat(const QVariant& AValue);
    static TMarletDateTime Empty() { return TMarletDateTime(); }
    static TMarletDateTime Now();

    friend TMarletDateTime operator+(const TMarletDateTime& a, const TMarletTimeSpan& b);
    friend TMarletDateTime operator+(const TMarletTimeSpan& a, const TMarletDateTime& b);
    friend TMarletDateTime operator-(const TMarletDateTime& a, const TMarletTimeSpan& b);
    friend TMarletTimeSpan operator-(const TMarletDateTime& a, const TMarletDateTime& b);
    friend bool operator==(const TMarletDateTime& a, const TMarletDateTime& b);
    friend bool operator!=(const TMarletDateTime& a, const TMarletDateTime& b);
    friend bool operator<(const TMarletDateTime& a, const TMarletDateTime& b);
    friend bool operator<=(const TMarletDateTime& a, const TMarletDateTime& b);
    friend bool operator>(const TMarletDateTime& a, const TMarletDateTime& b);
    friend bool operator>=(const TMarletDateTime& a, const TMarletDateTime& b);
};

// ISO 8601 texts. Without the zone the local clock time is written with a
// fixed "Z"; the readers take the fields by position and ignore any zone.
QString DateToISO8601(double Value);
QString TimeToISO8601(bool IncludeTimeZone, double Value);
QString DateTimeToISO8601(bool IncludeTimeZone, double Value);
double ISO8601ToDate(const QString& Text);
double ISO8601ToTime(const QString& Text);
double ISO8601ToDateTime(const QString& Text);
// "Tue, 10 Jun 2003 04:00:00 +0530" as local time.
double RFC822ToDateTime(const QString& Text);
double CombineDateTime(double ADate, double ATime);
int DayOfWeekSpan(TMarletDayOfWeek FirstDay, TMarletDayOfWeek LastDay);
double FileTimeToDateTime(platform::TFileTime FileTime, bool ToLocalTime);
void DateTimeToFileTime(bool ToUniversalTime, platform::TFileTime& FileTime, double Value);
