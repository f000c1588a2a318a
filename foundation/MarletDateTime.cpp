/*
 * Does calendar arithmetic on day numbers, doubles whose whole part counts days from 1899-12-30
 * and whose fraction is the time of day. The platform functions encode, decode, parse and format
 * such numbers, and the date, date-time and time-span types build on them. Decoding goes through
 * whole milliseconds first, which absorbs the rounding errors of the double. The current time
 * comes from Clock, whose settings are process-wide atomics, so changing them also affects how
 * dates without a full year are parsed. The closing routines handle ISO 8601, RFC 822 and Windows
 * file times.
 */
#include "foundation/MarletDateTime.h"

#include "foundation/PlatformConvert.h"
#include "foundation/PlatformErrors.h"

#include <QRegularExpression>

#include <atomic>
#include <cmath>
#include <cstdlib>
#include <limits>

// English whatever the locale, because RFC822ToDateTime matches month names against this table.
// January comes first, so index plus one is the month number.
const char* const MarletMonthAbbreviations[12] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
// Sunday comes first, the same numbering that DayOfWeekIndex returns.
const char* const MarletDayAbbreviations[7] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};

QString SMarletDateTimeOutOfRange()
{
    return QStringLiteral("Argument is out of range.");
}

QString SMarletDateTimeInvalidDuration()
{
    return QStringLiteral("Dauer ist ungültig.");
}

namespace {

constexpr uint64_t MSecsPerSecond = 1000;
constexpr uint64_t MSecsPerMinute = 60000;
constexpr uint64_t MSecsPerHour = 3600000;
constexpr uint64_t MSecsPerDayU = 86400000;
// Julian day of 1899-12-30, day number 0.
constexpr qint64 JulianDayDelta = 2415019;
// 10000-01-01: the first day number the calendar routines no longer take.
constexpr double MaxDateTimeExclusive = 2958466.0;

// The Marlet types report bad arguments with EMarletDateTimeError, while the platform encoders
// raise EConvertError. Methods such as AddMonths translate the second into the first.
[[noreturn]] void RaiseOutOfRange()
{
    throw EMarletDateTimeError(SMarletDateTimeOutOfRange());
}

[[noreturn]] void RaiseInvalidDuration()
{
    throw EMarletDateTimeError(SMarletDateTimeInvalidDuration());
}

[[noreturn]] void RaiseInvalidDate()
{
    throw platform::EConvertError(QStringLiteral("Ungültiges Argument für die Datumskodierung."));
}

[[noreturn]] void RaiseInvalidTime()
{
    throw platform::EConvertError(QStringLiteral("Ungültiges Argument für die Zeitkodierung."));
}

using platform::StrToInt;
using platform::StrToIntDef;
using platform::TryStrToInt;

// Characters From..To of a text, 1-based and inclusive, like the runtime's Copy.
QString Copy(const QString& text, int from, int count)
{
    // A start before the text is moved to the first character, and a start behind its end gives an
    // empty text. Copy("2024-05-17", 6, 2) is "05".
    if (from < 1)
        from = 1;
    if (from > text.size() || count <= 0)
        return QString();
    return text.mid(from - 1, count);
}

// Century years count as leap years when divisible by 400: 2000 does, 1900 does not.
bool IsLeapYear(int year)
{
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DayOfWeekIndex(double value) // 0 Sunday
{
    // Going through milliseconds uses the same rounding as DecodeDate, so weekday and date agree
    // close to midnight. 2024-05-17 is day 45429, and (45429 + 6) % 7 is 5, a Friday.
    const int64_t days = platform::DateTimeToMSecs(value) / platform::MSecsPerDay;
    // Day 0 (1899-12-30) was a Saturday.
    int64_t dow = (days + 6) % 7;
    // The C++ remainder keeps the sign, so days far enough before day 0 need a correction: day -10
    // gives -4 and then 3, a Wednesday.
    if (dow < 0)
        dow += 7;
    return int(dow);
}

// The local offset from UTC in seconds at the given local clock time; raises
// for a clock time that the local zone skips.
int LocalOffsetSeconds(double value)
{
    int y, m, d, h, n, s, ms;
    platform::DecodeDateTime(value, y, m, d, h, n, s, ms);
    const QDate date(y, m, d);
    const QTime time(h, n, s, ms);
    const QDateTime local(date, time, Qt::LocalTime);
    // Qt may answer a skipped clock time with a shifted one instead of an invalid one. Comparing
    // date and time with the input catches both.
    if (!local.isValid() || local.date() != date || local.time() != time)
        throw platform::EConvertError(
            QStringLiteral("Die lokale Zeit %1 ist ungültig.")
                .arg(QStringLiteral("%1-%2-%3 %4:%5")
                         .arg(y, 4, 10, QLatin1Char('0'))
                         .arg(m, 2, 10, QLatin1Char('0'))
                         .arg(d, 2, 10, QLatin1Char('0'))
                         .arg(h, 2, 10, QLatin1Char('0'))
                         .arg(n, 2, 10, QLatin1Char('0'))));
    return local.offsetFromUtc();
}

// Sign and digits are formed separately so that the division works on a positive number: an offset
// of -210 minutes becomes "-03:30" and 330 minutes become "+05:30".
QString ZoneSuffix(double value)
{
    const int offsetMinutes = LocalOffsetSeconds(value) / 60;
    const int absMinutes = std::abs(offsetMinutes);
    return QStringLiteral("%1%2:%3")
        .arg(offsetMinutes >= 0 ? QLatin1Char('+') : QLatin1Char('-'))
        .arg(absMinutes / 60, 2, 10, QLatin1Char('0'))
        .arg(absMinutes % 60, 2, 10, QLatin1Char('0'));
}

// Fills up with zeros but does not cut: Pad(5, 2) is "05" and Pad(123, 2) stays "123".
QString Pad(int value, int width)
{
    return QStringLiteral("%1").arg(value, width, 10, QLatin1Char('0'));
}

// The Windows file time of 1970-01-01 00:00 UTC.
constexpr uint64_t FileTimeUnixEpoch = 116444736000000000ULL;

// These atomics are the whole state of platform::Clock. While gClockFixed is set, gClockFixedMSecs
// is the current time and the offset is ignored.
std::atomic<bool> gClockFixed{false};
std::atomic<qint64> gClockFixedMSecs{0};
// A running clock set to another instant: milliseconds added to the system's.
std::atomic<qint64> gClockOffsetMSecs{0};

} // namespace

// ---------------------------------------------------------------------------
// Runtime calendar routines

namespace platform {

// result is untouched when the date is refused. The accepted range is 0001-01-01 to 9999-12-31,
// and dates before 1899-12-30 give negative numbers.
bool TryEncodeDate(int year, int month, int day, double& result)
{
    if (year < 1 || year > 9999 || month < 1 || month > 12 || day < 1 || day > DaysInMonth(year, month))
        return false;
    result = double(QDate(year, month, day).toJulianDay() - JulianDayDelta);
    return true;
}

// Hour 24 and second 60 are refused, so a result stays below 1.
bool TryEncodeTime(int hour, int minute, int second, int msec, double& result)
{
    if (hour < 0 || hour > 23 || minute < 0 || minute > 59 || second < 0 || second > 59 || msec < 0
        || msec > 999)
        return false;
    // The parts are summed as whole milliseconds and divided once, which leaves a single rounding
    // step. 12:00 gives 43200000 / 86400000 = 0.5.
    result = double(int64_t(hour) * MSecsPerHour + int64_t(minute) * MSecsPerMinute
                    + int64_t(second) * MSecsPerSecond + msec)
             / double(MSecsPerDay);
    return true;
}

// The raising form of TryEncodeDate; callers that want another error type call the Try version or
// catch EConvertError.
double EncodeDate(int year, int month, int day)
{
    double result = 0;
    if (!TryEncodeDate(year, month, day, result))
        RaiseInvalidDate();
    return result;
}

double EncodeTime(int hour, int minute, int second, int msec)
{
    double result = 0;
    if (!TryEncodeTime(hour, minute, second, msec, result))
        RaiseInvalidTime();
    return result;
}

double EncodeDateTime(int year, int month, int day, int hour, int minute, int second, int msec)
{
    const double date = EncodeDate(year, month, day);
    const double time = EncodeTime(hour, minute, second, msec);
    // Before day 0 the time is subtracted, because the fraction gives the time of day by its size
    // alone. 1899-12-28 18:00 is -2.75, not -1.25. DecodeDate and DecodeTime rely on this form.
    return date < 0 ? date - time : date + time;
}

int64_t DateTimeToMSecs(double value)
{
    // The limit keeps the product within int64_t: 1e9 days are 8.64e16 milliseconds. NaN and
    // infinity are refused too, so the rounding below has a defined result.
    if (!std::isfinite(value) || std::fabs(value) > 1e9)
        RaiseOutOfRange();
    // Rounds to the nearest millisecond, which makes day numbers with tiny floating-point
    // differences equal.
    return int64_t(std::llround(value * double(MSecsPerDay)));
}

double MSecsToDateTime(int64_t msecs)
{
    return double(msecs) / double(MSecsPerDay);
}

void DecodeDate(double value, int& year, int& month, int& day)
{
    // Integer division cuts toward zero, so -2.75 belongs to day -2. A value a fraction of a
    // millisecond short of midnight has already been rounded into the next day.
    const int64_t days = DateTimeToMSecs(value) / MSecsPerDay;
    const QDate date = QDate::fromJulianDay(JulianDayDelta + days);
    year = date.year();
    month = date.month();
    day = date.day();
}

void DecodeTime(double value, int& hour, int& minute, int& second, int& msec)
{
    // The absolute value undoes the sign rule of EncodeDateTime: -2.75 leaves 64800000
    // milliseconds, which is 18:00.
    const int64_t t = std::llabs(DateTimeToMSecs(value)) % MSecsPerDay;
    hour = int(t / MSecsPerHour);
    minute = int(t / MSecsPerMinute % 60);
    second = int(t / MSecsPerSecond % 60);
    msec = int(t % 1000);
}

// Date and time round the same value in the same way, so they cannot disagree about which side of
// midnight it is on.
void DecodeDateTime(double value, int& year, int& month, int& day, int& hour, int& minute,
                    int& second, int& msec)
{
    DecodeDate(value, year, month, day);
    DecodeTime(value, hour, minute, second, msec);
}

int DaysInMonth(int year, int month)
{
    static const int days[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
    // An invalid month has 0 days instead of reading outside the table.
    if (month < 1 || month > 12)
        return 0;
    return month == 2 && IsLeapYear(year) ? 29 : days[month - 1];
}

// Adds months on a running month count and keeps the time of day. 2024-01-31 plus one month: 2024
// * 12 + 0 + 1 = 24289, which is year 2024 with remainder 1, so February, and day 31 is cut to 29.
double IncMonth(double value, int months)
{
    int y, m, d;
    DecodeDate(value, y, m, d);
    int64_t total = int64_t(y) * 12 + (m - 1) + months;
    // Count 12 is January of year 1 and 120000 would be January of year 10000, so the check keeps
    // the year within 1 to 9999.
    if (total < 12 || total >= int64_t(10000) * 12)
        RaiseInvalidDate();
    y = int(total / 12);
    m = int(total % 12) + 1;
    d = std::min(d, DaysInMonth(y, m));
    const double date = EncodeDate(y, m, d);
    // The size of the fraction is the time of day on both sides of day 0; the next line puts the
    // sign back according to the new date.
    const double time = std::fabs(value - std::trunc(value));
    return date < 0 ? date - time : date + time;
}

double QDateTimeToDateTime(const QDateTime& value)
{
    // Values in UTC or another offset are converted first, so the result is local clock time.
    const QDateTime local = value.timeSpec() == Qt::LocalTime ? value : value.toLocalTime();
    const double date = double(local.date().toJulianDay() - JulianDayDelta);
    const double time = double(local.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
    return date < 0 ? date - time : date + time;
}

// spec says how the clock fields are to be understood; nothing is converted. The same number
// therefore gives different instants for UTC and local time.
QDateTime DateTimeToQDateTime(double value, Qt::TimeSpec spec)
{
    int y, m, d, h, n, s, ms;
    DecodeDateTime(value, y, m, d, h, n, s, ms);
    return QDateTime(QDate(y, m, d), QTime(h, n, s, ms), spec);
}

// --- Format settings -------------------------------------------------------

namespace {

// A Qt date/time pattern in the runtime's pattern language.
QString FromQtPattern(const QString& qt)
{
    // The letters differ between the two languages: Qt writes months as M and minutes as m, the
    // runtime writes m and n. "dd.MM.yy HH:mm" becomes "dd.mm.yy hh:nn".
    QString result;
    const int n = int(qt.size());
    for (int i = 0; i < n; ++i) {
        const QChar c = qt[i];
        // Quoted text is copied untouched between double quotes, so letters in it are not taken
        // for fields.
        if (c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && qt[j] != QLatin1Char('\''))
                ++j;
            result += QLatin1Char('"') + qt.mid(i + 1, j - i - 1) + QLatin1Char('"');
            i = j;
        } else if (c == QLatin1Char('M'))
            result += QLatin1Char('m');
        else if (c == QLatin1Char('m'))
            result += QLatin1Char('n');
        else if (c == QLatin1Char('H'))
            result += QLatin1Char('h');
        else if (c == QLatin1Char('A') || c == QLatin1Char('a')) {
            // Qt's marker has one or two letters; both forms become the single token "ampm", and
            // the second letter must be skipped.
            if (i + 1 < n && (qt[i + 1] == QLatin1Char('P') || qt[i + 1] == QLatin1Char('p')))
                ++i;
            result += QStringLiteral("ampm");
        } else if (c == QLatin1Char('t'))
            continue;
        else
            result += c;
    }
    // Dropping the zone letter t can leave a blank at the end.
    return result.trimmed();
}

// Returns the first character behind a field that is neither letter nor blank: "dd.mm.yyyy" gives
// '.'. A pattern without one gives the fallback.
QChar FirstSeparator(const QString& pattern, const QString& letters, QChar fallback)
{
    bool inField = false;
    for (QChar c : pattern) {
        if (letters.contains(c))
            inField = true;
        else if (inField && !c.isLetter() && c != QLatin1Char(' '))
            return c;
    }
    return fallback;
}

} // namespace

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale)
{
    TFormatSettings s;
    // The test for "yyyy" below matters: replacing "yy" inside an existing "yyyy" would double it
    // to eight letters.
    QString shortDate = FromQtPattern(locale.dateFormat(QLocale::ShortFormat));
    // The runtime shows four-digit years in short dates.
    if (!shortDate.contains(QLatin1String("yyyy")))
        shortDate.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    s.ShortDateFormat = shortDate;
    s.LongDateFormat = FromQtPattern(locale.dateFormat(QLocale::LongFormat));
    s.ShortTimeFormat = FromQtPattern(locale.timeFormat(QLocale::ShortFormat));
    QString longTime = FromQtPattern(locale.timeFormat(QLocale::LongFormat));
    // Long Qt time formats carry the zone name; keep hours, minutes, seconds.
    longTime.remove(QRegularExpression(QStringLiteral("\\s*[zZ]{3,}.*$")));
    // If the locale's long pattern has no seconds, the short pattern with ":ss" takes its place.
    if (!longTime.contains(QLatin1Char('s')))
        longTime = s.ShortTimeFormat + QStringLiteral(":ss");
    s.LongTimeFormat = longTime.trimmed();
    // The separators are taken from the finished patterns, because FormatInto prints them for '/'
    // and ':' and the parsers accept them.
    s.DateSeparator = FirstSeparator(s.ShortDateFormat, QStringLiteral("dmy"), QLatin1Char('.'));
    s.TimeSeparator = FirstSeparator(s.LongTimeFormat, QStringLiteral("hns"), QLatin1Char(':'));
    s.TimeAMString = locale.amText();
    s.TimePMString = locale.pmText();
    for (int m = 1; m <= 12; ++m) {
        s.ShortMonthNames << locale.monthName(m, QLocale::ShortFormat);
        s.LongMonthNames << locale.monthName(m, QLocale::LongFormat);
    }
    for (int d = 0; d < 7; ++d) {
        // Qt counts Monday as 1 and Sunday as 7, while these lists start with Sunday at index 0,
        // as DayOfWeekIndex does.
        const int qtDay = d == 0 ? 7 : d;
        s.ShortDayNames << locale.dayName(qtDay, QLocale::ShortFormat);
        s.LongDayNames << locale.dayName(qtDay, QLocale::LongFormat);
    }
    return s;
}

TFormatSettings TFormatSettings::Default()
{
    // Built anew on each call from the default QLocale, so a changed default locale takes effect
    // at once.
    return FromLocale(QLocale());
}

// --- Formatting by pattern -------------------------------------------------

namespace {

// Walks through the pattern token by token and appends to out. Tokens for whole dates or times
// call this function again with a pattern from fs and a raised depth.
void FormatInto(QString& out, const QString& format, double value, const TFormatSettings& fs,
                int depth)
{
    // Patterns in fs may themselves contain tokens such as c or t. The limit ends a recursion that
    // would otherwise never stop.
    if (depth > 2)
        return;
    int year, month, day, hour, minute, second, msec;
    DecodeDateTime(value, year, month, day, hour, minute, second, msec);
    const int dow = DayOfWeekIndex(value);
    const int n = int(format.size());
    // Remembers the last field letter, because m means minutes after h and months elsewhere.
    // Separators and quoted text do not change it, so "hh:mm" still finds the h.
    QChar lastToken = QLatin1Char(' ');
    bool useAmPm = false;
    {
        // The whole pattern is searched beforehand, since the hour usually stands before the
        // marker that switches it to the 12-hour clock.
        const QString lower = format.toLower();
        useAmPm = lower.contains(QLatin1String("am/pm")) || lower.contains(QLatin1String("a/p"))
                  || lower.contains(QLatin1String("ampm"));
    }
    // Length of the run of letter c from position i, ignoring case; it decides between short,
    // padded and named forms.
    auto count = [&](int i, QChar c) {
        int j = i;
        while (j < n && format[j].toLower() == c)
            ++j;
        return j - i;
    };
    for (int i = 0; i < n;) {
        const QChar c = format[i];
        const QChar lc = c.toLower();
        // Text in either kind of quote is copied up to the same quote. Without a closing quote the
        // rest of the pattern is literal.
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            int j = i + 1;
            while (j < n && format[j] != c)
                ++j;
            out += format.mid(i + 1, j - i - 1);
            i = j + 1;
            continue;
        }
        if (lc == QLatin1Char('y')) {
            const int k = count(i, lc);
            // One or two letters print two digits, more print four: 2024 becomes "24" or "2024".
            out += k <= 2 ? Pad(year % 100, 2) : Pad(year, 4);
            i += k;
            lastToken = lc;
        } else if (lc == QLatin1Char('m')) {
            const int k = count(i, lc);
            // Right after an hour field this is the minute, with two letters at most; otherwise it
            // is the month as number, padded number, short name or long name.
            if (lastToken == QLatin1Char('h')) {
                out += k == 1 ? QString::number(minute) : Pad(minute, 2);
                i += std::min(k, 2);
            } else {
                if (k == 1)
                    out += QString::number(month);
                else if (k == 2)
                    out += Pad(month, 2);
                else if (k == 3)
                    out += fs.ShortMonthNames.value(month - 1);
                else
                    out += fs.LongMonthNames.value(month - 1);
                i += std::min(k, 4);
            }
            lastToken = lc;
        } else if (lc == QLatin1Char('d')) {
            const int k = count(i, lc);
            // One and two letters print the day number, three and four the weekday name, five the
            // short date pattern and six the long one.
            if (k == 1)
                out += QString::number(day);
            else if (k == 2)
                out += Pad(day, 2);
            else if (k == 3)
                out += fs.ShortDayNames.value(dow);
            else if (k == 4)
                out += fs.LongDayNames.value(dow);
            else if (k == 5)
                FormatInto(out, fs.ShortDateFormat, value, fs, depth + 1);
            else
                FormatInto(out, fs.LongDateFormat, value, fs, depth + 1);
            i += std::min(k, 6);
            lastToken = lc;
        } else if (lc == QLatin1Char('h')) {
            const int k = std::min(count(i, lc), 2);
            int h = hour;
            if (useAmPm) {
                // On the 12-hour clock 0 and 12 both show as 12, and 13 shows as 1.
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            out += k == 1 ? QString::number(h) : Pad(h, 2);
            i += k;
            lastToken = lc;
        } else if (lc == QLatin1Char('n')) {
            const int k = std::min(count(i, lc), 2);
            out += k == 1 ? QString::number(minute) : Pad(minute, 2);
            i += k;
            lastToken = lc;
        } else if (lc == QLatin1Char('s')) {
            const int k = std::min(count(i, lc), 2);
            out += k == 1 ? QString::number(second) : Pad(second, 2);
            i += k;
            lastToken = lc;
        } else if (lc == QLatin1Char('z')) {
            const int k = std::min(count(i, lc), 3);
            // Fewer than three letters print the plain number, three pad it: 5 milliseconds are
            // "5" or "005".
            out += k < 3 ? QString::number(msec) : Pad(msec, 3);
            i += k;
            lastToken = lc;
        } else if (lc == QLatin1Char('t')) {
            const int k = std::min(count(i, lc), 2);
            FormatInto(out, k == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, value, fs, depth + 1);
            i += k;
            lastToken = lc;
        } else if (lc == QLatin1Char('c')) {
            // Short date, then the long time unless the value lies exactly on midnight. 45429.5
            // prints date and time, 45429 the date alone.
            FormatInto(out, fs.ShortDateFormat, value, fs, depth + 1);
            if (DateTimeToMSecs(value) % MSecsPerDay != 0) {
                out += QLatin1Char(' ');
                FormatInto(out, fs.LongTimeFormat, value, fs, depth + 1);
            }
            i += 1;
            lastToken = lc;
        } else if (lc == QLatin1Char('a')) {
            const QString rest = format.mid(i);
            if (rest.startsWith(QLatin1String("am/pm"), Qt::CaseInsensitive)) {
                out += hour < 12 ? QStringLiteral("am") : QStringLiteral("pm");
                // A marker that starts with capital "AM" gives capitals; the two letters just
                // appended are replaced.
                if (rest.startsWith(QLatin1String("AM")))
                    out = out.left(out.size() - 2) + (hour < 12 ? QStringLiteral("AM") : QStringLiteral("PM"));
                i += 5;
            } else if (rest.startsWith(QLatin1String("a/p"), Qt::CaseInsensitive)) {
                out += hour < 12 ? QLatin1Char(rest[0] == QLatin1Char('A') ? 'A' : 'a')
                                 : QLatin1Char(rest[0] == QLatin1Char('A') ? 'P' : 'p');
                i += 3;
            } else if (rest.startsWith(QLatin1String("ampm"), Qt::CaseInsensitive)) {
                // Unlike the two forms above, which print fixed English letters, this one prints
                // the locale's own texts.
                out += hour < 12 ? fs.TimeAMString : fs.TimePMString;
                i += 4;
            } else {
                // An a that starts none of the markers is ordinary text.
                out += c;
                i += 1;
            }
        } else if (c == QLatin1Char('/')) {
            // The slash is a placeholder for the date separator of the settings, as the colon
            // below is for the time separator.
            out += fs.DateSeparator;
            i += 1;
        } else if (c == QLatin1Char(':')) {
            out += fs.TimeSeparator;
            i += 1;
        } else {
            out += c;
            i += 1;
        }
    }
}

// Numbers of a date or time text, split at any non-digit.
QList<int> NumbersOf(const QString& text, QString* rest = nullptr)
{
    QList<int> result;
    int i = 0;
    const int n = int(text.size());
    while (i < n) {
        if (text[i].isDigit()) {
            int j = i;
            int64_t v = 0;
            // Nine digits at most keep the number within int; a longer run is split, so
            // "1234567890" gives 123456789 and 0.
            while (j < n && text[j].isDigit() && j - i < 9) {
                v = v * 10 + text[j].digitValue();
                ++j;
            }
            result << int(v);
            i = j;
        } else {
            if (rest && text[i].isLetter())
                *rest += text[i];
            ++i;
        }
    }
    return result;
}

} // namespace

QString FormatDateTime(const QString& format, double value, const TFormatSettings& settings)
{
    QString out;
    // An empty pattern means "c", the short date with the time added when there is one.
    FormatInto(out, format.isEmpty() ? QStringLiteral("c") : format, value, settings, 0);
    return out;
}

// Accepts two or three numbers and assigns them in the field order of the short date pattern.
// result changes just on success, and the final check of the calendar is left to TryEncodeDate.
bool TryStrToDate(const QString& text, double& result, const TFormatSettings& settings)
{
    const QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // Common separators are accepted besides the one in the settings, so "17/5/2024" and
    // "17.5.2024" read alike. Letters end the attempt.
    for (QChar c : t)
        if (!c.isDigit() && c != settings.DateSeparator && c != QLatin1Char('.')
            && c != QLatin1Char('/') && c != QLatin1Char('-') && c != QLatin1Char(' '))
            return false;
    const QList<int> numbers = NumbersOf(t);
    if (numbers.size() < 2 || numbers.size() > 3)
        return false;
    // The order of day, month and year follows the short date format.
    QString order;
    // Keeps the first occurrence of d, m and y: "m/d/yyyy" gives "mdy". A pattern without all
    // three falls back to "dmy".
    for (QChar c : settings.ShortDateFormat.toLower())
        if ((c == QLatin1Char('d') || c == QLatin1Char('m') || c == QLatin1Char('y')) && !order.contains(c))
            order += c;
    if (order.size() != 3)
        order = QStringLiteral("dmy");
    int y = 0, m = 0, d = 0;
    bool yearGiven = numbers.size() == 3;
    int k = 0;
    for (QChar c : order) {
        // With two numbers the year is passed over without using one up, so "17.5." still fills
        // day and month.
        if (c == QLatin1Char('y') && !yearGiven)
            continue;
        const int v = numbers.value(k++);
        if (c == QLatin1Char('d'))
            d = v;
        else if (c == QLatin1Char('m'))
            m = v;
        else
            y = v;
    }
    int cy, cm, cd;
    // The current year comes from Clock, so a fixed clock makes the completion of short dates
    // repeatable.
    DecodeDate(Clock::Today(), cy, cm, cd);
    if (!yearGiven)
        y = cy;
    else if (y < 100) {
        // Two-digit years fall within 50 years of the current year.
        int century = cy - 50;
        // In 2024 the window starts at 1974. "80" gives 1980, which stays; "24" gives 1924, which
        // lies before the window and becomes 2024.
        int candidate = (century / 100) * 100 + y;
        if (candidate < century)
            candidate += 100;
        y = candidate;
    }
    return TryEncodeDate(y, m, d, result);
}

bool TryStrToTime(const QString& text, double& result, const TFormatSettings& settings)
{
    QString t = text.trimmed();
    if (t.isEmpty())
        return false;
    // -1 means no suffix, 0 the morning and 1 the afternoon.
    int pm = -1;
    auto stripSuffix = [&](const QString& s, int flag) {
        if (!s.isEmpty() && t.endsWith(s, Qt::CaseInsensitive)) {
            t.chop(s.size());
            pm = flag;
            return true;
        }
        return false;
    };
    // The chain stops at the first suffix that fits. The locale's texts are tried before the
    // English ones, and an empty locale text fits nothing.
    stripSuffix(settings.TimeAMString, 0) || stripSuffix(settings.TimePMString, 1)
        || stripSuffix(QStringLiteral("am"), 0) || stripSuffix(QStringLiteral("pm"), 1);
    t = t.trimmed();
    for (QChar c : t)
        if (!c.isDigit() && c != settings.TimeSeparator && c != QLatin1Char(':') && c != QLatin1Char('.'))
            return false;
    const QList<int> numbers = NumbersOf(t);
    if (numbers.isEmpty() || numbers.size() > 4)
        return false;
    // Missing parts are 0, because value() returns a default for an index behind the end.
    int h = numbers.value(0), n = numbers.value(1), s = numbers.value(2), ms = numbers.value(3);
    // A lone number counts as a time just with a suffix: "7pm" is 19:00, while "7" is refused.
    if (numbers.size() == 1 && pm < 0)
        return false;
    if (pm >= 0) {
        if (h < 1 || h > 12)
            return false;
        // The remainder turns 12 into 0 before the half day is added, so 12 am is 0 and 12 pm is
        // 12.
        h = h % 12 + (pm == 1 ? 12 : 0);
    }
    return TryEncodeTime(h, n, s, ms, result);
}

bool TryStrToDateTime(const QString& text, double& result, const TFormatSettings& settings)
{
    const QString t = text.trimmed();
    const int blank = int(t.indexOf(QLatin1Char(' ')));
    double date = 0, time = 0;
    // Without a blank the text is tried as a date and then as a time. With one, the part before it
    // must be a date and the rest a time: "17.05.2024 13:30" gives 45429.5625 under a day-first
    // format.
    if (blank < 0) {
        if (TryStrToDate(t, date, settings)) {
            result = date;
            return true;
        }
        if (TryStrToTime(t, time, settings)) {
            result = time;
            return true;
        }
        return false;
    }
    if (!TryStrToDate(t.left(blank), date, settings) || !TryStrToTime(t.mid(blank + 1), time, settings))
        return false;
    result = date < 0 ? date - time : date + time;
    return true;
}

// --- Clock -----------------------------------------------------------------

qint64 Clock::CurrentMSecsSinceEpoch()
{
    // A fixed instant takes precedence over the offset. Clock's other queries for the current time
    // build on this function.
    if (gClockFixed.load())
        return gClockFixedMSecs.load();
    return QDateTime::currentMSecsSinceEpoch() + gClockOffsetMSecs.load();
}

QDateTime Clock::CurrentDateTime()
{
    return QDateTime::fromMSecsSinceEpoch(CurrentMSecsSinceEpoch(), Qt::LocalTime);
}

QDateTime Clock::CurrentDateTimeUtc()
{
    return QDateTime::fromMSecsSinceEpoch(CurrentMSecsSinceEpoch(), Qt::UTC);
}

double Clock::Now()
{
    return QDateTimeToDateTime(CurrentDateTime());
}

double Clock::Today()
{
    // Cuts the time off the local clock value, so the day changes at local midnight.
    return std::trunc(Now());
}

double Clock::NowUtc()
{
    // Takes the UTC fields directly, because QDateTimeToDateTime would convert them to local time.
    const QDateTime utc = CurrentDateTimeUtc();
    return double(utc.date().toJulianDay() - JulianDayDelta)
           + double(utc.time().msecsSinceStartOfDay()) / double(MSecsPerDay);
}

void Clock::SetFixed(const QDateTime& instant)
{
    // The instant is stored before the flag, so a thread that sees the clock fixed also sees a
    // valid instant.
    gClockFixedMSecs.store(instant.toMSecsSinceEpoch());
    gClockFixed.store(true);
}

void Clock::SetFixedLocal(double localDayNumber)
{
    // The day number is read as local clock time and becomes an absolute instant, which the UTC
    // queries share.
    SetFixed(DateTimeToQDateTime(localDayNumber, Qt::LocalTime));
}

void Clock::Advance(qint64 msecs)
{
    // Moves a fixed clock; a running clock is left alone.
    if (gClockFixed.load())
        gClockFixedMSecs.fetch_add(msecs);
}

void Clock::SetRunningFrom(const QDateTime& instant)
{
    // Stores the distance to the system clock, so time goes on from instant at normal speed.
    // Clearing the flag afterwards lets the offset take effect.
    gClockOffsetMSecs.store(instant.toMSecsSinceEpoch() - QDateTime::currentMSecsSinceEpoch());
    gClockFixed.store(false);
}

bool Clock::SetRunningFromEnvironment(const char* variable)
{
    const QString text = qEnvironmentVariable(variable);
    if (text.isEmpty())
        return false;
    // Expects an ISO date. An unset, empty or unreadable variable returns false and leaves the
    // clock as it is.
    const QDateTime instant = QDateTime::fromString(text, Qt::ISODate);
    if (!instant.isValid())
        return false;
    SetRunningFrom(instant);
    return true;
}

void Clock::Reset()
{
    // Drops both the fixed instant and the offset, which brings back the system time.
    gClockFixed.store(false);
    gClockOffsetMSecs.store(0);
}

bool Clock::IsFixed()
{
    return gClockFixed.load();
}

// The old state is saved in the initialiser list, before the body fixes the clock.
ScopedClock::ScopedClock(const QDateTime& instant)
    : FWasFixed(Clock::IsFixed()), FPrevious(gClockFixedMSecs.load())
{
    Clock::SetFixed(instant);
}

ScopedClock::ScopedClock(double localDayNumber)
    : FWasFixed(Clock::IsFixed()), FPrevious(gClockFixedMSecs.load())
{
    Clock::SetFixedLocal(localDayNumber);
}

ScopedClock::~ScopedClock()
{
    // Puts instant and flag back, so nested scopes must end in reverse order. The running offset
    // is not touched by either end.
    gClockFixedMSecs.store(FPrevious);
    gClockFixed.store(FWasFixed);
}

} // namespace platform

// ---------------------------------------------------------------------------
// TMarletTimeSpan

TMarletTimeSpan TMarletTimeSpan::Create(uint64_t ADays, uint64_t AHours, uint64_t AMinutes,
                                        uint64_t ASeconds, uint64_t AMilliseconds)
{
    // The parts are added without a range check, so 90 minutes are as good as 1 hour 30 minutes.
    return TMarletTimeSpan(ADays * MSecsPerDayU + AHours * MSecsPerHour + AMinutes * MSecsPerMinute
                           + ASeconds * MSecsPerSecond + AMilliseconds);
}

TMarletTimeSpan TMarletTimeSpan::Create(uint64_t AHours, uint64_t AMinutes, uint64_t ASeconds,
                                        uint64_t AMilliseconds)
{
    return Create(0, AHours, AMinutes, ASeconds, AMilliseconds);
}

// The overloads drop units from the front: with three numbers the first is minutes, with two it is
// seconds, and a single one is milliseconds.
TMarletTimeSpan TMarletTimeSpan::Create(uint64_t AMinutes, uint64_t ASeconds, uint64_t AMilliseconds)
{
    return Create(0, 0, AMinutes, ASeconds, AMilliseconds);
}

TMarletTimeSpan TMarletTimeSpan::Create(uint64_t ASeconds, uint64_t AMilliseconds)
{
    return Create(0, 0, 0, ASeconds, AMilliseconds);
}

TMarletTimeSpan TMarletTimeSpan::Create(uint64_t AValue)
{
    return TMarletTimeSpan(AValue);
}

// Each part is the remainder of the next larger unit divided by its own, while Days is unlimited.
// 90061001 milliseconds are 1 day, 1 hour, 1 minute, 1 second and 1 millisecond.
uint64_t TMarletTimeSpan::Days() const { return FValue / MSecsPerDayU; }
uint64_t TMarletTimeSpan::Hours() const { return FValue % MSecsPerDayU / MSecsPerHour; }
uint64_t TMarletTimeSpan::Minutes() const { return FValue % MSecsPerHour / MSecsPerMinute; }
uint64_t TMarletTimeSpan::Seconds() const { return FValue % MSecsPerMinute / MSecsPerSecond; }
uint64_t TMarletTimeSpan::Milliseconds() const { return FValue % MSecsPerSecond; }

TMarletTimeSpan TMarletTimeSpan::Add(int AValue, uint64_t AUnit) const
{
    if (AValue < 0) {
        // Widened before negation, because the smallest int has no positive counterpart in int.
        // Taking away more than the span holds raises, since the unsigned value would wrap around.
        const uint64_t amount = uint64_t(-int64_t(AValue)) * AUnit;
        if (amount > FValue)
            RaiseInvalidDuration();
        return TMarletTimeSpan(FValue - amount);
    }
    return TMarletTimeSpan(FValue + uint64_t(AValue) * AUnit);
}

TMarletTimeSpan TMarletTimeSpan::AddDays(int AValue) const { return Add(AValue, MSecsPerDayU); }
TMarletTimeSpan TMarletTimeSpan::AddHours(int AValue) const { return Add(AValue, MSecsPerHour); }
TMarletTimeSpan TMarletTimeSpan::AddMinutes(int AValue) const { return Add(AValue, MSecsPerMinute); }
TMarletTimeSpan TMarletTimeSpan::AddSeconds(int AValue) const { return Add(AValue, MSecsPerSecond); }
TMarletTimeSpan TMarletTimeSpan::AddMilliseconds(int AValue) const { return Add(AValue, 1); }

TMarletTimeSpan operator+(const TMarletTimeSpan& a, const TMarletTimeSpan& b)
{
    return TMarletTimeSpan(a.FValue + b.FValue);
}

TMarletTimeSpan operator-(const TMarletTimeSpan& a, const TMarletTimeSpan& b)
{
    // Spans cannot be negative, so a larger subtrahend raises instead of wrapping around.
    if (b.FValue > a.FValue)
        RaiseInvalidDuration();
    return TMarletTimeSpan(a.FValue - b.FValue);
}

QString TMarletTimeSpan::ToString(TMarletTimeSpanFormat AFormat) const
{
    switch (AFormat) {
    case TMarletTimeSpanFormat::tsfInterval: {
        // A zero span has no text in this format.
        if (FValue == 0)
            return QString();
        struct Unit
        {
            uint64_t size;
            const char* singular;
            const char* plural;
        };
        static const Unit units[] = {{MSecsPerDayU, "Tag", "Tage"},
                                     {MSecsPerHour, "Stunde", "Stunden"},
                                     {MSecsPerMinute, "Minute", "Minuten"},
                                     {MSecsPerSecond, "Sekunde", "Sekunden"},
                                     {1, "Millisekunde", "Millisekunden"}};
        // Units run from large to small, and the first that divides the span without remainder is
        // used: 3600000 gives "1 Stunde" and 90000 gives "90 Sekunden". The last unit has size 1,
        // so the loop finds a match.
        for (const Unit& u : units) {
            if (FValue % u.size == 0) {
                const uint64_t count = FValue / u.size;
                return QStringLiteral("%1 %2").arg(count).arg(
                    QString::fromUtf8(count == 1 ? u.singular : u.plural));
            }
        }
        return QString();
    }
    case TMarletTimeSpanFormat::tsfMinSec:
        // Days appear just when there is at least one: 93784000 milliseconds give "1.02:03:04",
        // and without the day the text is "02:03:04".
        if (Days() > 0)
            return QStringLiteral("%1.%2:%3:%4")
                .arg(Days())
                .arg(Hours(), 2, 10, QLatin1Char('0'))
                .arg(Minutes(), 2, 10, QLatin1Char('0'))
                .arg(Seconds(), 2, 10, QLatin1Char('0'));
        return QStringLiteral("%1:%2:%3")
            .arg(Hours(), 2, 10, QLatin1Char('0'))
            .arg(Minutes(), 2, 10, QLatin1Char('0'))
            .arg(Seconds(), 2, 10, QLatin1Char('0'));
    case TMarletTimeSpanFormat::tsfMinSecMSec:
        if (Days() > 0)
            return QStringLiteral("%1.%2:%3:%4:%5")
                .arg(Days())
                .arg(Hours(), 2, 10, QLatin1Char('0'))
                .arg(Minutes(), 2, 10, QLatin1Char('0'))
                .arg(Seconds(), 2, 10, QLatin1Char('0'))
                .arg(Milliseconds(), 2, 10, QLatin1Char('0'));
        return QStringLiteral("%1:%2:%3:%4")
            .arg(Hours(), 2, 10, QLatin1Char('0'))
            .arg(Minutes(), 2, 10, QLatin1Char('0'))
            .arg(Seconds(), 2, 10, QLatin1Char('0'))
            .arg(Milliseconds(), 2, 10, QLatin1Char('0'));
    }
    return QString();
}

namespace {

// Reads a time-span text; false when it cannot be read.
bool TryParseTimeSpan(const QString& input, uint64_t& result)
{
    // Trims blanks and control characters up to code 32 at both ends.
    int start = 0, end = int(input.size());
    while (start < end && input[start].unicode() <= 32)
        ++start;
    while (end > start && input[end - 1].unicode() <= 32)
        --end;
    const QString s = input.mid(start, end - start);
    const int n = int(s.size());
    int pos = 0;
    auto skipBlanks = [&] {
        while (pos < n && s[pos] == QLatin1Char(' '))
            ++pos;
    };
    auto number = [&](uint64_t& value) {
        skipBlanks();
        // isDigit also accepts digits of other scripts, so the second test limits the input to 0
        // to 9.
        if (pos >= n || !s[pos].isDigit() || s[pos].unicode() > '9')
            return false;
        value = 0;
        // Stops once the value has reached 1000, so a part is at most 9999 and the multiplications
        // further on stay far from overflow.
        while (pos < n && s[pos] >= QLatin1Char('0') && s[pos] <= QLatin1Char('9') && value < 1000) {
            value = value * 10 + uint64_t(s[pos].unicode() - '0');
            ++pos;
        }
        return true;
    };
    auto separator = [&](QChar c) {
        skipBlanks();
        if (pos < n && s[pos] == c) {
            ++pos;
            return true;
        }
        return false;
    };
    uint64_t first = 0;
    // Both notations start with a number. What follows decides: a unit word, or '.' and ':' as
    // separators.
    if (!number(first))
        return false;

    skipBlanks();
    static const struct
    {
        const char* word;
        uint64_t unit;
    } words[] = {{"Tage", MSecsPerDayU},          {"Tag", MSecsPerDayU},
                 {"Stunden", MSecsPerHour},       {"Stunde", MSecsPerHour},
                 {"Minuten", MSecsPerMinute},     {"Minute", MSecsPerMinute},
                 {"Sekunden", MSecsPerSecond},    {"Sekunde", MSecsPerSecond},
                 {"Millisekunden", 1},            {"Millisekunde", 1}};
    // Compares the start of the remaining text without regard to case. "2 Stunden" gives 2 *
    // 3600000 = 7200000.
    for (const auto& w : words) {
        const QString word = QString::fromLatin1(w.word);
        if (QStringView(s).mid(pos, word.size()).compare(word, Qt::CaseInsensitive) == 0) {
            result = first * w.unit;
            return true;
        }
    }

    uint64_t days = 0, hours = 0, minutes = 0, seconds = 0, msecs = 0;
    // A dot makes the first number days; otherwise it is hours. "1.02:03" is 1 day, 2 hours and 3
    // minutes, while "2:30" is 2 hours and 30 minutes.
    if (separator(QLatin1Char('.'))) {
        days = first;
        if (!number(hours))
            return false;
    } else {
        hours = first;
    }
    // Minutes, seconds and milliseconds may be left out from the end, but a colon must be followed
    // by a number.
    uint64_t* rest[] = {&minutes, &seconds, &msecs};
    for (uint64_t* part : rest) {
        if (!separator(QLatin1Char(':')))
            break;
        if (!number(*part))
            return false;
    }
    result = TMarletTimeSpan::Create(days, hours, minutes, seconds, msecs).FValue;
    return true;
}

} // namespace

// Raises for unreadable text; the overload below returns the caller's default instead.
TMarletTimeSpan TMarletTimeSpan::FromString(const QString& AValue)
{
    uint64_t value = 0;
    if (!TryParseTimeSpan(AValue, value))
        RaiseInvalidDuration();
    return TMarletTimeSpan(value);
}

TMarletTimeSpan TMarletTimeSpan::FromString(const QString& AValue, TMarletTimeSpan DefaultTimeSpan)
{
    uint64_t value = 0;
    if (!TryParseTimeSpan(AValue, value))
        return DefaultTimeSpan;
    return TMarletTimeSpan(value);
}

// ---------------------------------------------------------------------------
// TMarletDate

namespace {

double WholeDay(double value)
{
    if (!(value > 0)) // negative, zero and NaN give the empty date
        return 0;
    return std::trunc(value);
}

// The two ends differ: a result from 10000-01-01 on raises, whereas one before day 0 becomes the
// empty value 0. NaN and infinity raise as well.
double CheckedResult(double value)
{
    if (!std::isfinite(value) || value >= MaxDateTimeExclusive)
        RaiseOutOfRange();
    return value < 0 ? 0 : value;
}

platform::TSystemTime ToSystemTime(double value)
{
    int y, m, d, h, n, s, ms;
    platform::DecodeDateTime(value, y, m, d, h, n, s, ms);
    platform::TSystemTime st;
    st.wYear = uint16_t(y);
    st.wMonth = uint16_t(m);
    st.wDay = uint16_t(d);
    // Windows counts Sunday as 0, just as DayOfWeekIndex does.
    st.wDayOfWeek = uint16_t(DayOfWeekIndex(value));
    st.wHour = uint16_t(h);
    st.wMinute = uint16_t(n);
    st.wSecond = uint16_t(s);
    st.wMilliseconds = uint16_t(ms);
    return st;
}

// The weekday field is ignored. Impossible fields raise the Marlet error instead of EConvertError.
double FromSystemTime(const platform::TSystemTime& st)
{
    double result = 0;
    try {
        result = platform::EncodeDateTime(st.wYear, st.wMonth, st.wDay, st.wHour, st.wMinute, st.wSecond,
                                          st.wMilliseconds);
    } catch (const platform::EConvertError&) {
        RaiseOutOfRange();
    }
    return result;
}

int64_t ToUnix(double value)
{
    // The day number is taken as it is, without a zone shift. One and a half days after 1970-01-01
    // give 129600000 milliseconds, or 129600 seconds.
    const int64_t ms = platform::DateTimeToMSecs(value)
                       - int64_t(platform::UnixDateDelta) * platform::MSecsPerDay;
    return ms / 1000;
}

} // namespace

// Keeps whole days: 45429.75 becomes 45429. Zero is the empty date, and negative numbers and NaN
// end there too.
TMarletDate::TMarletDate(double AValue) : FValue(WholeDay(AValue)) {}

// Fields that form no date raise. A real date before 1899-12-31 passes the check but becomes the
// empty date in the constructor.
TMarletDate TMarletDate::Create(uint16_t AYear, uint16_t AMonth, uint16_t ADay)
{
    double value = 0;
    if (!platform::TryEncodeDate(AYear, AMonth, ADay, value))
        RaiseOutOfRange();
    return TMarletDate(value);
}

TMarletDate TMarletDate::Create(double AValue)
{
    return TMarletDate(AValue);
}

TMarletDate TMarletDate::Create(const QString& ADate)
{
    // Field order and separators come from the default locale, so the same text can be read
    // differently on another system.
    return Create(ADate, platform::TFormatSettings::Default());
}

TMarletDate TMarletDate::Create(const QString& ADate, const platform::TFormatSettings& FormatSettings)
{
    double value = 0;
    if (!platform::TryStrToDate(ADate, value, FormatSettings))
        RaiseOutOfRange();
    return TMarletDate(value);
}

int TMarletDate::Year() const
{
    // The empty date decodes to 1899-12-30, so its year is 1899.
    int y, m, d;
    platform::DecodeDate(FValue, y, m, d);
    return y;
}

int TMarletDate::Month() const
{
    int y, m, d;
    platform::DecodeDate(FValue, y, m, d);
    return m;
}

int TMarletDate::Day() const
{
    int y, m, d;
    platform::DecodeDate(FValue, y, m, d);
    return d;
}

TMarletDayOfWeek TMarletDate::DayOfWeek() const
{
    // The cast relies on the enumeration counting from Sunday as 0.
    return TMarletDayOfWeek(DayOfWeekIndex(FValue));
}

TMarletDate TMarletDate::AddDays(int AValue) const
{
    // Going back past day 0 gives the empty date; going beyond the year 9999 raises.
    return TMarletDate(CheckedResult(FValue + AValue));
}

TMarletDate TMarletDate::AddWeeks(int AValue) const
{
    // The factor 7.0 makes this a floating-point product, so a large AValue cannot overflow int.
    return TMarletDate(CheckedResult(FValue + 7.0 * AValue));
}

TMarletDate TMarletDate::AddMonths(int AValue) const
{
    try {
        // IncMonth cuts the day to the length of the target month and raises EConvertError outside
        // the years 1 to 9999; that is translated here.
        return TMarletDate(CheckedResult(platform::IncMonth(FValue, AValue)));
    } catch (const platform::EConvertError&) {
        RaiseOutOfRange();
    }
}

TMarletDate TMarletDate::AddYears(int AValue) const
{
    // The limit keeps AValue * 12 within int. Widening comes first, because std::abs of the
    // smallest int is undefined.
    if (std::abs(int64_t(AValue)) > 10000)
        RaiseOutOfRange();
    return AddMonths(AValue * 12);
}

QString TMarletDate::ToISO8601() const
{
    return DateToISO8601(FValue);
}

QString TMarletDate::ToString() const
{
    return ToString(platform::TFormatSettings::Default());
}

QString TMarletDate::ToString(const platform::TFormatSettings& FormatSettings) const
{
    return platform::FormatDateTime(FormatSettings.ShortDateFormat, FValue, FormatSettings);
}

QString TMarletDate::ToString(const QString& Format) const
{
    return platform::FormatDateTime(Format, FValue);
}

QString TMarletDate::ToString(const QString& Format, const platform::TFormatSettings& FormatSettings) const
{
    return platform::FormatDateTime(Format, FValue, FormatSettings);
}

platform::TSystemTime TMarletDate::ToWindowsTime() const
{
    return ToSystemTime(FValue);
}

int64_t TMarletDate::ToUnixTime() const
{
    return ToUnix(FValue);
}

TMarletDate TMarletDate::FromISO8601(const QString& AValue)
{
    // Parses date and time together; the constructor then cuts the time off, so a full timestamp
    // is accepted.
    return TMarletDate(ISO8601ToDateTime(AValue));
}

TMarletDate TMarletDate::FromWindowsTime(const platform::TSystemTime& AValue)
{
    return TMarletDate(FromSystemTime(AValue));
}

TMarletDate TMarletDate::FromUnixTime(int64_t AValue)
{
    // Seconds become days at 86400 per day, and the constructor drops the rest of the day.
    return TMarletDate(platform::UnixDateDelta + double(AValue) / 86400.0);
}

TMarletDate TMarletDate::Today()
{
    return TMarletDate(platform::Clock::Today());
}

TMarletDayOfMonth TMarletDate::DayOfMonthFromOrdinal(int AValue)
{
    if (AValue < 1 || AValue > 31)
        RaiseOutOfRange();
    // Ordinals start at 1 but the enumeration at 0, hence the subtraction; the month and week
    // conversions below do the same.
    return TMarletDayOfMonth(AValue - 1);
}

TMarletDayOfWeek TMarletDate::DayOfWeekFromOrdinal(int AValue)
{
    if (AValue < 1 || AValue > 7)
        RaiseOutOfRange();
    // Monday is 1 and Sunday is 7 here, while the enumeration has Sunday at 0. The remainder
    // leaves 1 to 6 alone and turns 7 into 0.
    return TMarletDayOfWeek(AValue % 7);
}

TMarletMonth TMarletDate::MonthFromOrdinal(int AValue)
{
    if (AValue < 1 || AValue > 12)
        RaiseOutOfRange();
    return TMarletMonth(AValue - 1);
}

TMarletWeekOfMonth TMarletDate::WeekOfMonthFromOrdinal(int AValue)
{
    if (AValue < 1 || AValue > 5)
        RaiseOutOfRange();
    return TMarletWeekOfMonth(AValue - 1);
}

TMarletDate operator+(const TMarletDate& a, const TMarletTimeSpan& b)
{
    // The span is added with its fraction, which the constructor then cuts off: 36 hours move a
    // date forward by one day.
    return TMarletDate(CheckedResult(a.FValue + double(b.FValue) / double(platform::MSecsPerDay)));
}

TMarletDate operator+(const TMarletTimeSpan& a, const TMarletDate& b)
{
    return b + a;
}

TMarletDate operator-(const TMarletDate& a, const TMarletTimeSpan& b)
{
    // Cutting off comes after the subtraction, so 12 hours already lead to the day before: 45429 -
    // 0.5 is 45428.5 and becomes 45428.
    return TMarletDate(CheckedResult(a.FValue - double(b.FValue) / double(platform::MSecsPerDay)));
}

TMarletTimeSpan operator-(const TMarletDate& a, const TMarletDate& b)
{
    // The order matters: an earlier minus a later date raises, since a span cannot be negative.
    // The difference of two date-times behaves differently.
    if (a.FValue < b.FValue)
        RaiseOutOfRange();
    return TMarletTimeSpan(uint64_t(int64_t(a.FValue - b.FValue)) * MSecsPerDayU);
}

// Compares whole days. The other operators are derived from == and <, so a change in those two
// carries over.
bool operator==(const TMarletDate& a, const TMarletDate& b) { return std::trunc(a.FValue) == std::trunc(b.FValue); }
bool operator!=(const TMarletDate& a, const TMarletDate& b) { return !(a == b); }
bool operator<(const TMarletDate& a, const TMarletDate& b) { return std::trunc(a.FValue) < std::trunc(b.FValue); }
bool operator<=(const TMarletDate& a, const TMarletDate& b) { return !(b < a); }
bool operator>(const TMarletDate& a, const TMarletDate& b) { return b < a; }
bool operator>=(const TMarletDate& a, const TMarletDate& b) { return !(a < b); }

// ---------------------------------------------------------------------------
// TMarletDateTime

TMarletDateTime::TMarletDateTime(double AValue) : FValue(AValue > 0 ? AValue : 0) {}

TMarletDateTime TMarletDateTime::Create(double AValue)
{
    return TMarletDateTime(AValue);
}

TMarletDateTime TMarletDateTime::Create(double ADate, double ATime)
{
    // With a negative date the time stands alone instead of being added to it.
    return TMarletDateTime(ADate < 0 ? ATime : ADate + ATime);
}

TMarletDateTime TMarletDateTime::Create(const QString& AValue)
{
    return Create(AValue, platform::TFormatSettings::Default());
}

TMarletDateTime TMarletDateTime::Create(const QString& AValue, const platform::TFormatSettings& FormatSettings)
{
    double value = 0;
    if (!platform::TryStrToDateTime(AValue, value, FormatSettings))
        RaiseOutOfRange();
    return TMarletDateTime(value);
}

TMarletDateTime TMarletDateTime::Create(uint16_t AYear, uint16_t AMonth, uint16_t ADay, uint16_t AHour,
                                        uint16_t AMinute, uint16_t ASecond, uint16_t AMilliseconds)
{
    double date = 0, time = 0;
    if (!platform::TryEncodeDate(AYear, AMonth, ADay, date)
        || !platform::TryEncodeTime(AHour, AMinute, ASecond, AMilliseconds, time))
        RaiseOutOfRange();
    // Real dates before day 0 give a negative sum and end up as the empty value 0.
    return TMarletDateTime(date + time);
}

namespace {

// Calculates in whole milliseconds, so repeated small steps do not pile up rounding errors.
// CheckedResult then applies the range rules to the new day number.
TMarletDateTime AddMSecs(double value, int64_t msecs)
{
    const int64_t base = platform::DateTimeToMSecs(value);
    return TMarletDateTime(CheckedResult(platform::MSecsToDateTime(base + msecs)));
}

} // namespace

TMarletDateTime TMarletDateTime::AddYears(int AValue) const
{
    // The same limit as for TMarletDate: it keeps the multiplication by 12 within int.
    if (std::abs(int64_t(AValue)) > 10000)
        RaiseOutOfRange();
    return AddMonths(AValue * 12);
}

TMarletDateTime TMarletDateTime::AddMonths(int AValue) const
{
    try {
        return TMarletDateTime(CheckedResult(platform::IncMonth(FValue, AValue)));
    } catch (const platform::EConvertError&) {
        RaiseOutOfRange();
    }
}

TMarletDateTime TMarletDateTime::AddDays(int AValue) const
{
    // Whole days change the integer part and leave the time of day as it is.
    return TMarletDateTime(CheckedResult(FValue + AValue));
}

TMarletDateTime TMarletDateTime::AddHours(int AValue) const
{
    // The factors are widened first: 1000 hours are 3600000000 milliseconds, more than an int
    // holds.
    return AddMSecs(FValue, int64_t(AValue) * int64_t(MSecsPerHour));
}

TMarletDateTime TMarletDateTime::AddMinutes(int AValue) const
{
    return AddMSecs(FValue, int64_t(AValue) * int64_t(MSecsPerMinute));
}

TMarletDateTime TMarletDateTime::AddSeconds(int AValue) const
{
    return AddMSecs(FValue, int64_t(AValue) * int64_t(MSecsPerSecond));
}

TMarletDateTime TMarletDateTime::AddMilliseconds(int AValue) const
{
    return AddMSecs(FValue, AValue);
}

QString TMarletDateTime::ToISO8601(bool IncludeTimeZone) const
{
    // The empty value gives an empty text here and in the ToString without arguments. The ToString
    // overloads with settings or a pattern format it like other values.
    if (FValue == 0)
        return QString();
    return DateTimeToISO8601(IncludeTimeZone, FValue);
}

QString TMarletDateTime::ToString() const
{
    if (FValue == 0)
        return QString();
    return ToString(platform::TFormatSettings::Default());
}

QString TMarletDateTime::ToString(const platform::TFormatSettings& FormatSettings) const
{
    return platform::FormatDateTime(QStringLiteral("c"), FValue, FormatSettings);
}

QString TMarletDateTime::ToString(const QString& Format) const
{
    return platform::FormatDateTime(Format, FValue);
}

QString TMarletDateTime::ToString(const QString& Format, const platform::TFormatSettings& FormatSettings) const
{
    return platform::FormatDateTime(Format, FValue, FormatSettings);
}

platform::TSystemTime TMarletDateTime::ToWindowsTime() const
{
    return ToSystemTime(FValue);
}

int64_t TMarletDateTime::ToUnixTime() const
{
    return ToUnix(FValue);
}

TMarletDateTime TMarletDateTime::FromISO8601(const QString& AValue)
{
    return TMarletDateTime(ISO8601ToDateTime(AValue));
}

TMarletDateTime TMarletDateTime::FromRFC822(const QString& AValue)
{
    return TMarletDateTime(RFC822ToDateTime(AValue));
}

TMarletDateTime TMarletDateTime::FromWindowsTime(const platform::TSystemTime& AValue)
{
    return TMarletDateTime(FromSystemTime(AValue));
}

TMarletDateTime TMarletDateTime::FromUnixTime(int64_t AValue)
{
    return TMarletDateTime(platform::UnixDateDelta + double(AValue) / 86400.0);
}

TMarletDateTime TMarletDateTime::FromWmiFormat(const QVariant& AValue)
{
    const QString text = AValue.toString();
    // Reads fixed positions without separators: "20240517133000.000000+120" becomes 2024-05-17
    // 13:30:00. The fraction and the offset are not used, and shorter text gives the empty value.
    if (text.size() < 15)
        return TMarletDateTime();
    return TMarletDateTime(platform::EncodeDateTime(StrToInt(Copy(text, 1, 4)), StrToInt(Copy(text, 5, 2)),
                                                    StrToInt(Copy(text, 7, 2)), StrToInt(Copy(text, 9, 2)),
                                                    StrToInt(Copy(text, 11, 2)),
                                                    StrToInt(Copy(text, 13, 2)), 0));
}

TMarletDateTime TMarletDateTime::Now()
{
    return TMarletDateTime(platform::Clock::Now());
}

TMarletDateTime operator+(const TMarletDateTime& a, const TMarletTimeSpan& b)
{
    // Guards the cast to int64_t and leaves room for the addition in AddMSecs; a larger span
    // raises.
    if (b.FValue > uint64_t(std::numeric_limits<int64_t>::max() / 2))
        RaiseOutOfRange();
    return AddMSecs(a.FValue, int64_t(b.FValue));
}

TMarletDateTime operator+(const TMarletTimeSpan& a, const TMarletDateTime& b)
{
    return b + a;
}

TMarletDateTime operator-(const TMarletDateTime& a, const TMarletTimeSpan& b)
{
    if (b.FValue > uint64_t(std::numeric_limits<int64_t>::max() / 2))
        RaiseOutOfRange();
    return AddMSecs(a.FValue, -int64_t(b.FValue));
}

TMarletTimeSpan operator-(const TMarletDateTime& a, const TMarletDateTime& b)
{
    // Returns the distance regardless of order, so unlike with dates an earlier minus a later
    // value does not raise.
    const int64_t diff = platform::DateTimeToMSecs(a.FValue) - platform::DateTimeToMSecs(b.FValue);
    return TMarletTimeSpan(uint64_t(diff < 0 ? -diff : diff));
}

bool operator==(const TMarletDateTime& a, const TMarletDateTime& b)
{
    // Compares rounded milliseconds, so two values that differ by a tiny floating-point error are
    // equal. The operator < uses the same rounding, which keeps the two consistent.
    return platform::DateTimeToMSecs(a.FValue) == platform::DateTimeToMSecs(b.FValue);
}
bool operator!=(const TMarletDateTime& a, const TMarletDateTime& b) { return !(a == b); }
bool operator<(const TMarletDateTime& a, const TMarletDateTime& b)
{
    return platform::DateTimeToMSecs(a.FValue) < platform::DateTimeToMSecs(b.FValue);
}
bool operator<=(const TMarletDateTime& a, const TMarletDateTime& b) { return !(b < a); }
bool operator>(const TMarletDateTime& a, const TMarletDateTime& b) { return b < a; }
bool operator>=(const TMarletDateTime& a, const TMarletDateTime& b) { return !(a < b); }

// ---------------------------------------------------------------------------
// Unit-level routines

QString DateToISO8601(double Value)
{
    int y, m, d;
    platform::DecodeDate(Value, y, m, d);
    return QStringLiteral("%1-%2-%3").arg(Pad(y, 4), Pad(m, 2), Pad(d, 2));
}

QString TimeToISO8601(bool IncludeTimeZone, double Value)
{
    int h, n, s, ms;
    platform::DecodeTime(Value, h, n, s, ms);
    const QString clock = QStringLiteral("%1:%2:%3.%4").arg(Pad(h, 2), Pad(n, 2), Pad(s, 2), Pad(ms, 3));
    // With IncludeTimeZone the local offset at Value is appended, which raises for a clock time
    // the zone skips. Otherwise "Z" follows the unchanged clock fields.
    return clock + (IncludeTimeZone ? ZoneSuffix(Value) : QStringLiteral("Z"));
}

QString DateTimeToISO8601(bool IncludeTimeZone, double Value)
{
    // Passes the full Value to the time part, because the offset depends on the date when there is
    // summer time. 45429.5625 with false gives "2024-05-17T13:30:00.000Z".
    return DateToISO8601(Value) + QLatin1Char('T') + TimeToISO8601(IncludeTimeZone, Value);
}

double ISO8601ToDate(const QString& Text)
{
    // Takes the digits from fixed positions; the characters between them are not checked.
    return platform::EncodeDate(StrToInt(Copy(Text, 1, 4)), StrToInt(Copy(Text, 6, 2)),
                                StrToInt(Copy(Text, 9, 2)));
}

double ISO8601ToTime(const QString& Text)
{
    const int hour = StrToInt(Copy(Text, 1, 2));
    const int minute = StrToInt(Copy(Text, 4, 2));
    // Seconds and milliseconds may be missing and then ask for 0 as fallback, so "13:30" is
    // enough, whereas hour and minute are required.
    const int second = StrToIntDef(Copy(Text, 7, 2), 0);
    const int msec = StrToIntDef(Copy(Text, 10, 3), 0);
    return platform::EncodeTime(hour, minute, second, msec);
}

double ISO8601ToDateTime(const QString& Text)
{
    // The length decides how much is present: "2024" means 1 January and "2024-05" the first of
    // May. Time fields are read when the text goes beyond the date and its separator.
    const int len = int(Text.size());
    const int year = StrToInt(Copy(Text, 1, 4));
    const int month = len > 4 ? StrToInt(Copy(Text, 6, 2)) : 1;
    const int day = len > 7 ? StrToInt(Copy(Text, 9, 2)) : 1;
    int hour = 0, minute = 0, second = 0, msec = 0;
    if (len > 11) {
        hour = StrToInt(Copy(Text, 12, 2));
        minute = StrToInt(Copy(Text, 15, 2));
        if (len >= 19)
            second = StrToIntDef(Copy(Text, 18, 2), 0);
    }
    if (len > 20 && Text[19] == QLatin1Char('.')) {
        // Finds the zone mark that ends the fraction: ".250Z" gives 250. Without a mark the
        // milliseconds stay 0. The mark does nothing else here, so the clock fields are returned
        // as written.
        int zone = int(Text.indexOf(QLatin1Char('Z'), 20));
        if (zone < 0)
            zone = int(Text.indexOf(QLatin1Char('+'), 20));
        if (zone < 0)
            zone = int(Text.indexOf(QLatin1Char('-'), 20));
        if (zone >= 0)
            msec = StrToIntDef(Text.mid(20, zone - 20), 0);
    }
    // A text made up of zeros stands for the empty value. Without this line EncodeDate would raise
    // for month 0.
    if (year == 0 && month == 0 && day == 0 && hour == 0 && minute == 0 && second == 0 && msec == 0)
        return 0;
    return platform::EncodeDate(year, month, day) + platform::EncodeTime(hour, minute, second, msec);
}

double RFC822ToDateTime(const QString& Text)
{
    if (Text.size() < 5)
        return 0;
    QString rest = Text;
    // Skips a weekday such as "Fri, " with its comma and blank. The length check above makes index
    // 3 valid.
    if (rest[3] == QLatin1Char(','))
        rest = rest.mid(5);
    const QStringList parts = rest.split(QLatin1Char(' '));
    const int day = StrToIntDef(parts.value(0), 0);
    const QString monthText = parts.value(1);
    int month = 0;
    // An unknown month name leaves 0, which makes EncodeDateTime raise below.
    for (int i = 0; i < 12; ++i)
        if (monthText.compare(QLatin1String(MarletMonthAbbreviations[i]), Qt::CaseInsensitive) == 0)
            month = i + 1;
    const int year = StrToIntDef(parts.value(2), 0);
    double time = 0;
    // An unreadable or missing time counts as midnight.
    if (!platform::TryStrToTime(parts.value(3), time))
        time = 0;
    int h, n, s, ms;
    platform::DecodeTime(time, h, n, s, ms);
    double value = platform::EncodeDateTime(year, month, day, h, n, s, 0);
    // The zone: "GMT" or "+hhmm"/"-hhmm"; a missing or unreadable zone is UTC.
    const QString zone = parts.value(4);
    if (!zone.endsWith(QLatin1String("GMT"), Qt::CaseInsensitive) && zone.size() >= 5) {
        int hhmm = 0;
        if (TryStrToInt(zone.right(4), hhmm) && zone.right(4)[0].isDigit()) {
            // hhmm is a decimal number: 0230 is 2 hours and 30, so 2 * 60 + 30 = 150 minutes,
            // turned into a fraction of a day.
            const double shift =
                double((hhmm / 100) * 60 + hhmm % 100) * 60000.0 / double(platform::MSecsPerDay);
            // The sign stands just before the last four digits. Clocks east of UTC are ahead, so
            // plus is subtracted: 13:30 +0200 is 11:30 UTC.
            const QChar sign = zone[zone.size() - 5];
            if (sign == QLatin1Char('+'))
                value -= shift;
            else if (sign == QLatin1Char('-'))
                value += shift;
        }
    }
    // UTC to local time.
    const QDateTime utc = platform::DateTimeToQDateTime(value, Qt::UTC);
    return platform::QDateTimeToDateTime(utc.toLocalTime());
}

double CombineDateTime(double ADate, double ATime)
{
    // Takes the day from one value and the time of day from the other, whatever else they contain.
    return std::trunc(ADate) + std::fabs(ATime - std::trunc(ATime));
}

int DayOfWeekSpan(TMarletDayOfWeek FirstDay, TMarletDayOfWeek LastDay)
{
    const int first = int(FirstDay), last = int(LastDay);
    // Counts both end days and runs across the end of the week: Friday 5 to Monday 1 gives 1 - 5 +
    // 8 = 4. The same day twice gives 1.
    return last < first ? last - first + 8 : last - first + 1;
}

double FileTimeToDateTime(platform::TFileTime FileTime, bool ToLocalTime)
{
    // 100-ns ticks since 1601 to milliseconds since 1970.
    const int64_t msecs = int64_t(FileTime / 10000) - int64_t(FileTimeUnixEpoch / 10000);
    // Years outside 1601 to 9999 give 0 rather than an error.
    const QDateTime utc = QDateTime::fromMSecsSinceEpoch(msecs, Qt::UTC);
    if (!utc.isValid() || utc.date().year() < 1601 || utc.date().year() > 9999)
        return 0;
    const QDateTime shown = ToLocalTime ? utc.toLocalTime() : utc;
    return double(shown.date().toJulianDay() - JulianDayDelta)
           + double(shown.time().msecsSinceStartOfDay()) / double(platform::MSecsPerDay);
}

void DateTimeToFileTime(bool ToUniversalTime, platform::TFileTime& FileTime, double Value)
{
    // Reads the clock fields as UTC first. This result stands when no conversion is wanted, and
    // also when the local zone has no such clock time.
    const QDateTime asUtc = platform::DateTimeToQDateTime(Value, Qt::UTC);
    qint64 msecs = asUtc.toMSecsSinceEpoch();
    if (ToUniversalTime) {
        const QDateTime local = platform::DateTimeToQDateTime(Value, Qt::LocalTime);
        if (local.isValid())
            msecs = local.toMSecsSinceEpoch();
    }
    const int64_t ticks = (int64_t(msecs) + int64_t(FileTimeUnixEpoch / 10000)) * 10000;
    // The file time is unsigned, so instants before 1601 become 0.
    FileTime = ticks < 0 ? 0 : platform::TFileTime(ticks);
}
