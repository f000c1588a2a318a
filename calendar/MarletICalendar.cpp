/*
 * Reads iCalendar data into a calendar's event list and writes the list back out as iCalendar
 * text. On reading, bytes are brought to a known encoding, unfolded into logical lines, split into
 * name, parameters and value, and gathered as pending events whose times are still raw text. Those
 * times become local day numbers in a last pass, because a VTIMEZONE may stand after the events
 * that use it. Writing goes the other way: the event's fields are escaped, times are split into
 * date and seconds, and lines are folded into one byte buffer. Loading and saving by file, by
 * stream or by bytes meet in ReadBytes and WriteBytes.
 */
#include "calendar/MarletICalendar.h"

#include <QDate>
#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSaveFile>
#include <QTime>
#include <QTimeZone>

#include <cmath>
#include <optional>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletGuid.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletText.h"
#include "foundation/PlatformStreams.h"

QString SMarletICalendarInvalidFormat()
{
    return QStringLiteral("Invalid iCalendar format!");
}

TMarletICalendarEvent* TMarletICalendarEventList::GetItem(int32_t Index) const
{
    // The cast is unchecked, so the list must hold nothing but TMarletICalendarEvent objects.
    return static_cast<TMarletICalendarEvent*>(TMarletArrayList::GetItem(Index));
}

void TMarletICalendarEventList::SetItem(int32_t Index, TMarletObject* AnItem)
{
    // The parameter takes any TMarletObject, but GetItem later casts the entry to
    // TMarletICalendarEvent without a check; the caller has to pass an event.
    TMarletArrayList::SetItem(Index, AnItem);
}

namespace {

// --- Bytes and lines --------------------------------------------------------

constexpr int kICalFoldOctets = 75;
// Julian day of the date that has day number 0. 2024-01-01 is Julian day 2460311, so its day
// number is 2460311 - 2415019 = 45292.
constexpr qint64 kICalJulianDayOfZero = 2415019; // 1899-12-30

[[noreturn]] void RaiseICalInvalid()
{
    throw EMarletICalendarError(SMarletICalendarInvalidFormat());
}

bool ICalNameIs(const QByteArray& AName, const char* AUpper)
{
    // Names of components, properties and parameters are compared without regard to case, so
    // "dtstart" and "DTSTART" are the same property.
    return AName.compare(AUpper, Qt::CaseInsensitive) == 0;
}

// The file's bytes as UTF-8 (or single-byte) text without a byte-order
// mark, and whether the lines still need code page 1252 or ASCII decoding.
enum class TICalByteText { Utf8, Ansi, Ascii };

// Rewrites AData in place and returns how its lines are to be decoded later. UTF-16 has to be
// converted as a whole here, because the line splitter looks for single CR, LF and blank bytes,
// which UTF-16 would mix with zero bytes.
TICalByteText ICalPrepareBytes(QByteArray& AData, const QString& AFileType)
{
    const QString type = AFileType.trimmed().toUpper();
    auto fromUtf16 = [&](platform::TTextEncoding AEncoding) {
        QString text = platform::DecodeText(AData, AEncoding);
        // The mark survives decoding as U+FEFF; left in, it would become part of the first name
        // and "BEGIN" would no longer match.
        if (text.startsWith(QChar(0xFEFF)))
            text.remove(0, 1);
        AData = text.toUtf8();
    };
    const bool le = AData.startsWith("\xFF\xFE");
    const bool be = AData.startsWith("\xFE\xFF");
    // A little-endian mark decides for UTF-16LE even when the type says ANSI or nothing, but a
    // type that names big-endian outranks it.
    if (type == QLatin1String("UNICODE") || (le && type != QLatin1String("BIGENDIAN")
                                             && type != QLatin1String("BIGENDIANUNICODE"))) {
        fromUtf16(platform::TTextEncoding::UTF16LE);
        return TICalByteText::Utf8;
    }
    if (type == QLatin1String("BIGENDIAN") || type == QLatin1String("BIGENDIANUNICODE") || be) {
        fromUtf16(platform::TTextEncoding::UTF16BE);
        return TICalByteText::Utf8;
    }
    // A UTF-8 mark is skipped whatever the type says: other programs write
    // it now and then, and so did older versions of this one.
    if (AData.startsWith("\xEF\xBB\xBF")) {
        // After the mark is cut off the result is Utf8 even for the types ANSI and ASCII, so a
        // marked file is not decoded a second way.
        AData.remove(0, 3);
        return TICalByteText::Utf8;
    }
    if (type == QLatin1String("ANSI"))
        return TICalByteText::Ansi;
    if (type == QLatin1String("ASCII"))
        return TICalByteText::Ascii;
    // An empty or unknown type without a mark ends here and is read as UTF-8.
    return TICalByteText::Utf8;
}

// Logical lines: physical lines end at CR LF, CR or LF; a line that begins
// with one blank or tab continues the one before it, without that
// character. Folding works on bytes, so a fold inside a multi-byte character
// joins up again before the line is decoded.
class TICalLineSource
{
public:
    // Keeps a reference, not a copy: the byte array must outlive the source and stay unchanged
    // while lines are drawn from it.
    explicit TICalLineSource(const QByteArray& AData) : FData(AData) {}

    // Collects one logical line in ALine and returns false when no non-empty line is left. The
    // physical lines "SUMMARY:Par" and " ty" come out as "SUMMARY:Party".
    bool Next(QByteArray& ALine)
    {
        ALine.clear();
        // Tells "nothing read yet" from "a line is being built"; ALine cannot show this, since a
        // continuation may consist of its blank alone.
        bool have = false;
        while (FPos < FData.size()) {
            const qsizetype start = FPos;
            qsizetype end = start;
            const char* d = FData.constData();
            const qsizetype n = FData.size();
            while (end < n && d[end] != '\r' && d[end] != '\n')
                ++end;
            qsizetype next = end;
            if (next < n && d[next] == '\r')
                ++next;
            // Takes CR LF as one line end, so that the LF does not count as a further, empty line.
            if (next < n && d[next] == '\n' && (next == end || d[next - 1] == '\r'))
                ++next;
            if (end == start) {
                // An empty line is stepped over without ending the line being built, so a
                // continuation after it still joins up.
                FPos = next;
                continue; // empty lines carry nothing
            }
            // Whether a logical line is complete shows only at the start of the physical line
            // after it, hence the look ahead. At the return below FPos has not moved yet, and the
            // next call begins with that same line.
            const bool continuation = d[start] == ' ' || d[start] == '\t';
            if (have && !continuation)
                return true; // the line after this one starts here
            FPos = next;
            // A continuation with nothing before it, at the very start of the data, is kept as a
            // line of its own without its leading blank.
            if (continuation && have)
                ALine.append(d + start + 1, end - start - 1);
            else if (continuation)
                ALine.append(d + start + 1, end - start - 1), have = true;
            else
                ALine.append(d + start, end - start), have = true;
        }
        return have;
    }

private:
    const QByteArray& FData;
    qsizetype FPos = 0;
};

struct TICalParam
{
    QByteArray Name;
    QByteArray Value;
};

struct TICalContentLine
{
    QByteArray Name;
    std::vector<TICalParam> Params;
    QByteArray Value;
    bool HasValue = false;

    // Gives the first parameter of that name or null. The pointer leads into Params and goes stale
    // when the next line is parsed into the same object, so callers copy what they want to keep.
    const QByteArray* Param(const char* AName) const
    {
        for (const TICalParam& p : Params)
            if (ICalNameIs(p.Name, AName))
                return &p.Value;
        return nullptr;
    }
};

// RFC 6868: ^n, ^' and ^^ in parameter values.
QByteArray ICalCaretUnescape(const QByteArray& AValue)
{
    if (!AValue.contains('^'))
        return AValue;
    QByteArray out;
    out.reserve(AValue.size());
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const char c = AValue[i];
        // A caret followed by any other character, or at the very end, is kept as it stands.
        if (c == '^' && i + 1 < AValue.size()) {
            const char e = AValue[i + 1];
            if (e == 'n') {
                out += '\n';
                ++i;
                continue;
            }
            if (e == '\'') {
                out += '"';
                ++i;
                continue;
            }
            if (e == '^') {
                out += '^';
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// name *(";" param) ":" value; parameter values may be quoted and then hold
// ":" ";" and ",".
void ICalParseContentLine(const QByteArray& ALine, TICalContentLine& AResult)
{
    // The reading loops use one object for many lines, so whatever the previous line left is
    // cleared first; Name is overwritten below in any case.
    AResult.Params.clear();
    AResult.Value.clear();
    AResult.HasValue = false;
    const char* d = ALine.constData();
    const qsizetype n = ALine.size();
    qsizetype i = 0;
    while (i < n && d[i] != ';' && d[i] != ':')
        ++i;
    // The name ends at the first ";" or ":". For DTSTART;TZID="Europe/Berlin":20240105T090000 this
    // gives the name DTSTART, then one parameter TZID with the value Europe/Berlin without quotes,
    // then the value 20240105T090000.
    AResult.Name = ALine.left(i).trimmed();
    while (i < n && d[i] == ';') {
        ++i;
        const qsizetype nameStart = i;
        while (i < n && d[i] != '=' && d[i] != ';' && d[i] != ':')
            ++i;
        TICalParam param;
        param.Name = ALine.mid(nameStart, i - nameStart);
        if (i < n && d[i] == '=') {
            ++i;
            QByteArray value;
            // One or more values separated by commas, each quoted or not.
            while (i < n) {
                if (d[i] == '"') {
                    const qsizetype q = ALine.indexOf('"', i + 1);
                    // Looking for the closing quote directly, instead of stopping at separators,
                    // is what lets a quoted value hold ":" and ";". Without a closing quote the
                    // rest of the line goes to the parameter and the line ends up with HasValue
                    // false.
                    if (q < 0) {
                        value += ALine.mid(i + 1);
                        i = n;
                        break;
                    }
                    value += ALine.mid(i + 1, q - i - 1);
                    i = q + 1;
                } else {
                    const qsizetype s = i;
                    while (i < n && d[i] != ',' && d[i] != ';' && d[i] != ':')
                        ++i;
                    value += ALine.mid(s, i - s);
                }
                if (i < n && d[i] == ',') {
                    // Several values of one parameter are stored as a single text with the commas
                    // put back between them; the quotes are gone by then.
                    value += ',';
                    ++i;
                    continue;
                }
                break;
            }
            // Caret escapes are resolved after the splitting, so a quote that comes from ^' cannot
            // be mistaken for a delimiter.
            param.Value = ICalCaretUnescape(value);
        }
        AResult.Params.push_back(std::move(param));
    }
    if (i < n && d[i] == ':') {
        // Tells "NAME:" with an empty value from a bare "NAME"; ReadComponent passes over bare
        // names, with one exception.
        AResult.HasValue = true;
        AResult.Value = ALine.mid(i + 1);
    }
}

// TEXT values (RFC 5545 3.3.11): \\ \; \, \n and \N; a line break becomes
// CR LF. Any other backslash stays as it is.
QString ICalUnescapeText(const QString& AValue)
{
    if (!AValue.contains(QLatin1Char('\\')))
        return AValue;
    QString out;
    out.reserve(AValue.size());
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue[i];
        // Reads from left to right and consumes both characters of an escape, so that "\\n" in the
        // file yields a backslash and the letter n, not a line break.
        if (c == QLatin1Char('\\') && i + 1 < AValue.size()) {
            const QChar e = AValue[i + 1];
            if (e == QLatin1Char('n') || e == QLatin1Char('N')) {
                out += QStringLiteral("\r\n");
                ++i;
                continue;
            }
            if (e == QLatin1Char('\\') || e == QLatin1Char(';') || e == QLatin1Char(',')) {
                out += e;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}

// --- Date and time values ----------------------------------------------------

struct TICalTimeValue
{
    QDate Date;
    QTime Time;
    bool IsDate = false;
    bool Utc = false;
};

// Reads exactly ACount digits from AFrom. AOk is cleared on a missing or foreign character but not
// set on success, so one flag, true at first, can serve a row of calls and be tested once at the
// end.
int ICalDigits(const QByteArray& AText, qsizetype AFrom, int ACount, bool& AOk)
{
    int v = 0;
    for (int k = 0; k < ACount; ++k) {
        const qsizetype i = AFrom + k;
        if (i >= AText.size() || AText[i] < '0' || AText[i] > '9') {
            AOk = false;
            return 0;
        }
        v = v * 10 + (AText[i] - '0');
    }
    return v;
}

// DATE "yyyymmdd" or DATE-TIME "yyyymmddThhmmss" with an optional "Z".
std::optional<TICalTimeValue> ICalParseTime(const QByteArray& ARaw, bool AValueIsDate)
{
    const QByteArray text = ARaw.trimmed();
    bool ok = true;
    const int y = ICalDigits(text, 0, 4, ok);
    const int m = ICalDigits(text, 4, 2, ok);
    const int d = ICalDigits(text, 6, 2, ok);
    // QDate::isValid also refuses days the month does not have, such as 20230229.
    if (!ok || !QDate::isValid(y, m, d))
        return std::nullopt;
    TICalTimeValue result;
    result.Date = QDate(y, m, d);
    // Eight characters are a date even without VALUE=DATE. The other way round, VALUE=DATE with a
    // time behind the date is refused rather than cut short.
    if (text.size() == 8 || AValueIsDate) {
        if (text.size() != 8)
            return std::nullopt;
        result.IsDate = true;
        result.Time = QTime(0, 0);
        return result;
    }
    if (text.size() < 15 || (text[8] != 'T' && text[8] != 't'))
        return std::nullopt;
    const int h = ICalDigits(text, 9, 2, ok);
    const int n = ICalDigits(text, 11, 2, ok);
    int s = ICalDigits(text, 13, 2, ok);
    if (!ok || h > 23 || n > 59 || s > 60)
        return std::nullopt;
    // QTime has no second 60 and would become invalid, so 23:59:60 is taken as 23:59:59.
    if (s == 60)
        s = 59; // a leap second
    // The "Z" must be the sixteenth and last character; any other tail makes the value unreadable.
    if (text.size() == 16 && (text[15] == 'Z' || text[15] == 'z'))
        result.Utc = true;
    else if (text.size() != 15)
        return std::nullopt;
    result.Time = QTime(h, n, s);
    return result;
}

// Day numbers before 30.12.1899 are negative and carry the time of day as a
// positive fraction below the day (-1.25 is 29.12.1899 06:00), so a time is
// subtracted there; durations are added on the straight line and turned back.
double ICalFromLinear(double ALinear)
{
    // With -0.75 on the straight line, floor gives day -1 and the time 0.25, and the result is
    // -1.25, which is 29.12.1899 06:00. For days from 0 on the value comes back unchanged.
    const double day = std::floor(ALinear);
    const double time = ALinear - day;
    return day < 0 ? day - time : day + time;
}

double ICalToLinear(double AValue)
{
    if (AValue >= 0)
        return AValue;
    // The reverse of ICalFromLinear: -1.25 has day -1 and time 0.25, which lies at -0.75 on the
    // straight line. Adding a duration to -1.25 directly would move the time of day backwards.
    const double day = std::trunc(AValue);
    return day + (day - AValue);
}

double ICalDayNumber(const QDate& ADate, const QTime& ATime)
{
    // The sum is a point on the straight line and is turned into the day-number form at the end.
    // 2024-01-01 09:00 gives 45292 + 0.375 = 45292.375.
    return ICalFromLinear(double(ADate.toJulianDay() - kICalJulianDayOfZero)
                          + double(ATime.msecsSinceStartOfDay()) / 86400000.0);
}

double ICalUtcToLocal(const QDate& ADate, const QTime& ATime)
{
    // Goes through the zone of the computer, with the daylight saving rule that applies on that
    // date.
    return platform::QDateTimeToDateTime(QDateTime(ADate, ATime, Qt::UTC).toLocalTime());
}

// DURATION (RFC 5545 3.3.6) in seconds: [+|-]P(nW | nD [T nH nM nS] | T...).
std::optional<int64_t> ICalParseDuration(const QByteArray& ARaw)
{
    // Upper case is made once here, so the comparisons with P, T and the units need one case only.
    // PT1H30M gives 3600 + 1800 = 5400 seconds, and -P1D gives -86400.
    const QByteArray text = ARaw.trimmed().toUpper();
    qsizetype i = 0;
    int sign = 1;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) {
        sign = text[i] == '-' ? -1 : 1;
        ++i;
    }
    if (i >= text.size() || text[i] != 'P')
        return std::nullopt;
    ++i;
    int64_t total = 0;
    bool inTime = false;
    bool any = false;
    while (i < text.size()) {
        if (text[i] == 'T') {
            inTime = true;
            ++i;
            continue;
        }
        int64_t v = 0;
        const qsizetype s = i;
        // At most nine digits are taken, which keeps the product with the seconds of a week well
        // inside 64 bits. A tenth digit is then met where the unit should be, and the duration is
        // refused.
        while (i < text.size() && text[i] >= '0' && text[i] <= '9' && i - s < 9)
            v = v * 10 + (text[i++] - '0');
        if (i == s || i >= text.size())
            return std::nullopt;
        const char unit = text[i++];
        // The position relative to "T" decides which units are allowed. "M" means minutes and
        // needs a "T" before it, so "P1M" is refused instead of being read as one minute.
        if (unit == 'W' && !inTime)
            total += v * 7 * 86400;
        else if (unit == 'D' && !inTime)
            total += v * 86400;
        else if (unit == 'H' && inTime)
            total += v * 3600;
        else if (unit == 'M' && inTime)
            total += v * 60;
        else if (unit == 'S' && inTime)
            total += v;
        else
            return std::nullopt;
        any = true;
    }
    // "P" and "PT" without any number are no duration; they would otherwise pass as zero seconds.
    if (!any)
        return std::nullopt;
    return sign * total;
}

// --- Time zones ---------------------------------------------------------------

// One observance of a VTIMEZONE: from its onset on the wall clock shows
// UTC + OffsetTo.
struct TICalObservance
{
    // Held with the UTC spec though it is wall time, so that comparing two onsets brings in no
    // zone rule of this computer.
    QDateTime Start; // wall time of the first onset
    int OffsetFrom = 0;
    int OffsetTo = 0;
    int ByMonth = 0;   // yearly rule: the month ...
    int ByDayNth = 0;  // ... the nth (negative: from the end) ...
    int ByWeekday = 0; // ... weekday (1 Monday .. 7 Sunday); 0: no rule
};

struct TICalZoneDefinition
{
    QByteArray Location; // X-LIC-LOCATION
    std::vector<TICalObservance> Observances;
};

// Takes +hhmm or +hhmmss with a required sign and gives seconds east of UTC: "+0100" is 3600,
// "-0330" is -12600.
std::optional<int> ICalParseOffset(const QByteArray& ARaw)
{
    const QByteArray t = ARaw.trimmed();
    if (t.size() != 5 && t.size() != 7)
        return std::nullopt;
    if (t[0] != '+' && t[0] != '-')
        return std::nullopt;
    bool ok = true;
    const int h = ICalDigits(t, 1, 2, ok);
    const int m = ICalDigits(t, 3, 2, ok);
    const int s = t.size() == 7 ? ICalDigits(t, 5, 2, ok) : 0;
    if (!ok || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    const int v = h * 3600 + m * 60 + s;
    return t[0] == '-' ? -v : v;
}

// Takes from an RRULE the month and the weekday with its number. FREQ=YEARLY;BYMONTH=3;BYDAY=-1SU
// gives ByMonth 3, ByDayNth -1 and ByWeekday 7, the last Sunday in March.
void ICalParseYearlyRule(const QByteArray& ARule, TICalObservance& AnObservance)
{
    static const char* const days[] = {"MO", "TU", "WE", "TH", "FR", "SA", "SU"};
    for (const QByteArray& part : ARule.toUpper().split(';')) {
        const qsizetype eq = part.indexOf('=');
        if (eq < 0)
            continue;
        const QByteArray key = part.left(eq);
        const QByteArray value = part.mid(eq + 1);
        if (key == "BYMONTH") {
            AnObservance.ByMonth = value.split(',').first().toInt();
        } else if (key == "BYDAY") {
            const QByteArray first = value.split(',').first();
            if (first.size() < 2)
                continue;
            // The weekday is the last two letters, and what stands before them is its number; a
            // weekday without a number is taken as the first one in the month.
            const QByteArray day = first.right(2);
            const QByteArray nth = first.left(first.size() - 2);
            for (int k = 0; k < 7; ++k)
                if (day == days[k])
                    AnObservance.ByWeekday = k + 1;
            AnObservance.ByDayNth = nth.isEmpty() ? 1 : nth.toInt();
        }
    }
    // ICalOnsetIn builds dates from these fields and steps day by day to the weekday, so values
    // out of range must not reach it. Setting ByWeekday to 0 marks the observance as having no
    // rule, and its Start alone counts.
    if (AnObservance.ByMonth < 1 || AnObservance.ByMonth > 12 || AnObservance.ByDayNth == 0
        || std::abs(AnObservance.ByDayNth) > 5)
        AnObservance.ByWeekday = 0;
}

// The onset of a yearly observance in AYear (wall time), or none.
std::optional<QDateTime> ICalOnsetIn(const TICalObservance& O, int AYear)
{
    if (!O.Start.isValid())
        return std::nullopt;
    // Without a rule there is a single onset, in the year of Start.
    if (O.ByWeekday == 0)
        return O.Start.date().year() == AYear ? std::optional<QDateTime>(O.Start) : std::nullopt;
    if (AYear < O.Start.date().year())
        return std::nullopt;
    QDate day;
    // Goes to the first matching weekday and then on by whole weeks. For the second Sunday in
    // March 2024 the search stops at the 3rd and adds 7 days, giving the 10th.
    if (O.ByDayNth > 0) {
        day = QDate(AYear, O.ByMonth, 1);
        while (day.dayOfWeek() != O.ByWeekday)
            day = day.addDays(1);
        day = day.addDays(7 * (O.ByDayNth - 1));
    } else {
        // Counts from the last day of the month backwards: -1 adds no week and -2 goes one week
        // back. The last Sunday in March 2024 is the 31st.
        day = QDate(AYear, O.ByMonth, 1).addMonths(1).addDays(-1);
        while (day.dayOfWeek() != O.ByWeekday)
            day = day.addDays(-1);
        day = day.addDays(7 * (O.ByDayNth + 1));
    }
    // A fifth weekday that the month does not have lands in a neighbouring month; that year then
    // has no onset.
    if (day.month() != O.ByMonth)
        return std::nullopt;
    return QDateTime(day, O.Start.time(), Qt::UTC);
}

// The UTC offset that a VTIMEZONE gives a wall time: that of the observance
// whose last onset comes latest before it.
std::optional<int> ICalOffsetByDefinition(const TICalZoneDefinition& AZone, const QDate& ADate, const QTime& ATime)
{
    // Given the UTC spec like the onsets, so the comparison is between plain wall times.
    const QDateTime wall(ADate, ATime, Qt::UTC);
    std::optional<QDateTime> best;
    int offset = 0;
    for (const TICalObservance& o : AZone.Observances) {
        // The year before is needed for the first months of a year. On 15 January 2024, with
        // onsets on the last Sundays of March and October, neither onset of 2024 has come yet, and
        // of those of 2023 the one in October is the later, so standard time applies.
        for (int year = ADate.year(); year >= ADate.year() - 1; --year) {
            const std::optional<QDateTime> onset = ICalOnsetIn(o, year);
            if (onset && *onset <= wall) {
                if (!best || *onset > *best) {
                    best = onset;
                    offset = o.OffsetTo;
                }
                // The years run downwards, so the first onset found is the latest of this
                // observance.
                break;
            }
        }
        // An observance that began once, long ago, without a rule.
        if (o.ByWeekday == 0 && o.Start.isValid() && o.Start <= wall && (!best || o.Start > *best)) {
            best = o.Start;
            offset = o.OffsetTo;
        }
    }
    if (best)
        return offset;
    // The time lies before every onset found, so the offset that held before the first listed
    // observance is used. A definition without observances gives no answer, and the caller falls
    // back to local time.
    if (!AZone.Observances.empty())
        return AZone.Observances.front().OffsetFrom;
    return std::nullopt;
}

// The zone a TZID names: an IANA name, a Windows name (Outlook, Exchange),
// an IANA name at the end of a path ("/mozilla.org/.../Europe/Berlin"), or
// the location its VTIMEZONE gives.
QTimeZone ICalZoneByName(const QByteArray& AName)
{
    // The attempts run from the most exact to the loosest, and an invalid QTimeZone means that
    // none fitted.
    QByteArray name = AName.trimmed();
    if (name.isEmpty())
        return QTimeZone();
    if (QTimeZone::isTimeZoneIdAvailable(name))
        return QTimeZone(name);
    const QByteArray iana = QTimeZone::windowsIdToDefaultIanaId(name);
    if (!iana.isEmpty() && QTimeZone::isTimeZoneIdAvailable(iana))
        return QTimeZone(iana);
    const QList<QByteArray> parts = name.split('/');
    // Tries the longer endings first, so that a three-part name like
    // America/Argentina/Buenos_Aires is found whole. In "/mozilla.org/20050126_1/Europe/Berlin"
    // the last three parts name no zone, while the last two give Europe/Berlin.
    for (int take = 3; take >= 1; --take) {
        if (parts.size() <= take)
            continue;
        QByteArray tail;
        for (qsizetype k = parts.size() - take; k < parts.size(); ++k)
            tail += (tail.isEmpty() ? "" : "/") + parts[k];
        if (tail.contains('/') && QTimeZone::isTimeZoneIdAvailable(tail))
            return QTimeZone(tail);
    }
    return QTimeZone();
}

// --- The reader -----------------------------------------------------------------

struct TICalRawTime
{
    // The value is kept as text together with its zone name until the whole input is read; only
    // then are the VTIMEZONE definitions complete.
    QByteArray Value;
    QByteArray TzId;
    bool ValueIsDate = false;
    bool Present = false;
};

struct TICalPendingEvent
{
    // Owned here until Finish hands the event to the calendar; an event that gets skipped is freed
    // together with its entry.
    std::unique_ptr<TMarletICalendarEvent> Event;
    TICalRawTime Start;
    TICalRawTime End;
    QByteArray Duration;
};

class TICalParser
{
public:
    TICalParser(QByteArray AData, TMarletICalendar* ACalendar, const QString& AFileType)
        : FCalendar(ACalendar)
    {
        // FData has to be in place before the next line, which rewrites it and returns the
        // matching decoding. It is a member because the line source in Run refers to it.
        FData = std::move(AData);
        FText = ICalPrepareBytes(FData, AFileType);
    }

    // Checks the first line, collects the components, and adds events to the calendar in Finish
    // alone. Input that does not begin with a VCALENDAR therefore raises before the calendar has
    // been touched.
    void Run()
    {
        TICalLineSource lines(FData);
        QByteArray line;
        TICalContentLine cl;
        if (!lines.Next(line))
            RaiseICalInvalid();
        ICalParseContentLine(line, cl);
        if (!ICalNameIs(cl.Name, "BEGIN") || !ICalNameIs(cl.Value.trimmed(), "VCALENDAR"))
            RaiseICalInvalid();
        while (lines.Next(line)) {
            ICalParseContentLine(line, cl);
            if (ICalNameIs(cl.Name, "BEGIN")) {
                const QByteArray kind = cl.Value.trimmed().toUpper();
                if (kind == "VEVENT" || kind == "VTODO" || kind == "VJOURNAL" || kind == "VFREEBUSY")
                    ReadComponent(lines, kind);
                else if (kind == "VTIMEZONE")
                    ReadTimeZone(lines);
                else if (kind != "VCALENDAR")
                    SkipComponent(lines, kind);
            } else if (ICalNameIs(cl.Name, "VERSION")) {
                FCalendar->SetVersion(Text(cl.Value));
            } else if (ICalNameIs(cl.Name, "PRODID")) {
                FCalendar->SetProductIdentifier(Text(cl.Value));
            }
            // END:VCALENDAR and everything else at calendar level: a file may
            // hold more than one calendar object, so reading goes on.
        }
        // Has to come after the last line: from here on times are resolved, and FZones must hold
        // the definitions of the whole input.
        Finish();
    }

private:
    // Decodes a single value, after splitting and unfolding were done on the bytes. In the ASCII
    // case a byte above 0x7F becomes "?".
    QString Text(const QByteArray& ABytes) const
    {
        switch (FText) {
        case TICalByteText::Ansi:
            return platform::DecodeText(ABytes, platform::TTextEncoding::Ansi);
        case TICalByteText::Ascii: {
            QString s = QString::fromLatin1(ABytes);
            for (QChar& c : s)
                if (c.unicode() > 0x7F)
                    c = QLatin1Char('?');
            return s;
        }
        case TICalByteText::Utf8:
            break;
        }
        return QString::fromUtf8(ABytes);
    }

    void SkipComponent(TICalLineSource& ALines, const QByteArray& AKind)
    {
        QByteArray line;
        TICalContentLine cl;
        // Counts nested components of the same kind, so that an inner END does not stop the
        // skipping early. Without a matching END the rest of the input is consumed.
        int depth = 1;
        while (depth > 0 && ALines.Next(line)) {
            ICalParseContentLine(line, cl);
            if (ICalNameIs(cl.Name, "BEGIN") && ICalNameIs(cl.Value.trimmed(), AKind.constData()))
                ++depth;
            else if (ICalNameIs(cl.Name, "END") && ICalNameIs(cl.Value.trimmed(), AKind.constData()))
                --depth;
        }
    }

    void ReadTimeZone(TICalLineSource& ALines)
    {
        QByteArray line;
        TICalContentLine cl;
        QByteArray tzid;
        TICalZoneDefinition zone;
        // Points to the observance being filled, and is null between observances. It leads into a
        // vector that may move its elements when it grows, so it is set anew after each
        // emplace_back.
        TICalObservance* current = nullptr;
        while (ALines.Next(line)) {
            ICalParseContentLine(line, cl);
            const QByteArray value = cl.Value.trimmed();
            if (ICalNameIs(cl.Name, "END") && ICalNameIs(value, "VTIMEZONE"))
                break;
            if (ICalNameIs(cl.Name, "BEGIN")) {
                if (ICalNameIs(value, "STANDARD") || ICalNameIs(value, "DAYLIGHT")) {
                    zone.Observances.emplace_back();
                    current = &zone.Observances.back();
                } else {
                    // Any other sub-component is passed over whole, so its END line does not reach
                    // the branch that closes the current observance.
                    SkipComponent(ALines, value.toUpper());
                }
            } else if (ICalNameIs(cl.Name, "END")) {
                current = nullptr;
            } else if (ICalNameIs(cl.Name, "TZID") && !current) {
                tzid = value;
            } else if (ICalNameIs(cl.Name, "X-LIC-LOCATION") && !current) {
                zone.Location = value;
            } else if (current) {
                if (ICalNameIs(cl.Name, "DTSTART")) {
                    // An unreadable DTSTART leaves Start invalid; ICalOnsetIn then yields no
                    // onset, and the observance is ignored in the search.
                    if (const auto t = ICalParseTime(value, false))
                        current->Start = QDateTime(t->Date, t->Time, Qt::UTC);
                } else if (ICalNameIs(cl.Name, "TZOFFSETFROM")) {
                    current->OffsetFrom = ICalParseOffset(value).value_or(0);
                } else if (ICalNameIs(cl.Name, "TZOFFSETTO")) {
                    current->OffsetTo = ICalParseOffset(value).value_or(0);
                } else if (ICalNameIs(cl.Name, "RRULE")) {
                    ICalParseYearlyRule(value, *current);
                }
            }
        }
        if (!tzid.isEmpty())
            FZones.insert(tzid, std::move(zone));
    }

    // Fills one event from the lines up to the matching END, or up to the end of the input. Times
    // are set aside in the pending entry, and whether the event is usable at all is decided in
    // Finish.
    void ReadComponent(TICalLineSource& ALines, const QByteArray& AKind)
    {
        TICalPendingEvent pending;
        pending.Event = std::make_unique<TMarletICalendarEvent>();
        TMarletICalendarEvent& e = *pending.Event;
        if (AKind == "VTODO")
            e.EventType = TMarletICalendarEventType::etTodo;
        else if (AKind == "VJOURNAL")
            e.EventType = TMarletICalendarEventType::etJournal;
        else if (AKind == "VFREEBUSY")
            e.EventType = TMarletICalendarEventType::etFreeBusy;
        QByteArray line;
        TICalContentLine cl;
        while (ALines.Next(line)) {
            ICalParseContentLine(line, cl);
            const QByteArray& name = cl.Name;
            if (ICalNameIs(name, "END")) {
                if (ICalNameIs(cl.Value.trimmed(), AKind.constData()))
                    break;
                continue; // a stray END of something else
            }
            if (ICalNameIs(name, "BEGIN")) {
                // VALARM and any other sub-component: skipped whole, so
                // that its lines never reach the event.
                SkipComponent(ALines, cl.Value.trimmed().toUpper());
                continue;
            }
            if (ICalNameIs(name, "X-TESMAR-NOLESSONS")) {
                // Tested before the check for a value, because the bare name counts as set too;
                // just the value FALSE clears the flag.
                e.NoLessons = !ICalNameIs(cl.Value.trimmed(), "FALSE");
                continue;
            }
            if (!cl.HasValue)
                continue;
            if (ICalNameIs(name, "SUMMARY"))
                e.Summary = ICalUnescapeText(Text(cl.Value));
            else if (ICalNameIs(name, "DESCRIPTION"))
                e.Description = ICalUnescapeText(Text(cl.Value));
            else if (ICalNameIs(name, "LOCATION"))
                e.Location = ICalUnescapeText(Text(cl.Value));
            else if (ICalNameIs(name, "UID"))
                e.UID = ICalUnescapeText(Text(cl.Value));
            else if (ICalNameIs(name, "URL"))
                e.URL = Text(cl.Value);
            else if (ICalNameIs(name, "STATUS"))
                e.Status = ICalUnescapeText(Text(cl.Value));
            else if (ICalNameIs(name, "CATEGORIES")) {
                const QString v = ICalUnescapeText(Text(cl.Value));
                // The property may occur more than once, and its values are joined with commas
                // instead of the last one winning.
                e.Categories = e.Categories.isEmpty() ? v : e.Categories + QLatin1Char(',') + v;
            } else if (ICalNameIs(name, "CLASS"))
                e.Classes = ICalUnescapeText(Text(cl.Value));
            else if (ICalNameIs(name, "X-TESMAR-CLASS"))
                e.TesmarClass = ICalUnescapeText(Text(cl.Value)).trimmed();
            else if (ICalNameIs(name, "COMMENT"))
                e.Comment = ICalUnescapeText(Text(cl.Value));
            else if (ICalNameIs(name, "ATTACH"))
                e.Attach = Text(cl.Value);
            else if (ICalNameIs(name, "RRULE"))
                e.RecurrenceRule = Text(cl.Value).trimmed();
            else if (ICalNameIs(name, "PRIORITY"))
                e.Priority = uint8_t(cl.Value.trimmed().toInt() & 0xFF);
            else if (ICalNameIs(name, "CREATED"))
                e.Created = Stamp(cl.Value);
            else if (ICalNameIs(name, "LAST-MODIFIED"))
                e.LastModified = Stamp(cl.Value);
            else if (ICalNameIs(name, "DTSTAMP"))
                e.DateStamp = Stamp(cl.Value);
            else if (ICalNameIs(name, "DTSTART"))
                Raw(cl, pending.Start);
            else if (ICalNameIs(name, "DTEND") || ICalNameIs(name, "DUE"))
                Raw(cl, pending.End);
            else if (ICalNameIs(name, "DURATION"))
                pending.Duration = cl.Value.trimmed();
        }
        FPending.push_back(std::move(pending));
    }

    static void Raw(const TICalContentLine& ALine, TICalRawTime& ATime)
    {
        // Present is set even when the value turns out unreadable, so that Finish can tell a
        // broken time, which drops the event, from a missing one.
        ATime.Present = true;
        ATime.Value = ALine.Value.trimmed();
        const QByteArray* tz = ALine.Param("TZID");
        // Copied, because the line object is overwritten by the next line. An absent TZID clears
        // the name left by an earlier line of the same property.
        ATime.TzId = tz ? *tz : QByteArray();
        const QByteArray* type = ALine.Param("VALUE");
        ATime.ValueIsDate = type && ICalNameIs(type->trimmed(), "DATE");
    }

    // A time stamp; one that cannot be read is left out (0), the event stays.
    static double Stamp(const QByteArray& AValue)
    {
        const std::optional<TICalTimeValue> t = ICalParseTime(AValue, false);
        if (!t)
            return 0;
        // Without "Z" the stamp is taken as local time. The result 0 for an unreadable stamp also
        // means "not set" to the writer.
        return t->Utc ? ICalUtcToLocal(t->Date, t->Time) : ICalDayNumber(t->Date, t->Time);
    }

    // Gives the local day number of a start or end, or nothing when the text cannot be read.
    // AIsDate is written just for a readable value, so callers give it a starting value.
    std::optional<double> Local(const TICalRawTime& ARaw, bool& AIsDate)
    {
        const std::optional<TICalTimeValue> t = ICalParseTime(ARaw.Value, ARaw.ValueIsDate);
        if (!t)
            return std::nullopt;
        AIsDate = t->IsDate;
        // A date belongs to the calendar day and is not shifted, whatever zone stands with it;
        // shifting could move an all-day event to the day before or after.
        if (t->IsDate)
            return ICalDayNumber(t->Date, t->Time);
        if (t->Utc)
            return ICalUtcToLocal(t->Date, t->Time);
        if (ARaw.TzId.isEmpty())
            return ICalDayNumber(t->Date, t->Time); // floating: local already
        return Zoned(ARaw.TzId, t->Date, t->Time);
    }

    double Zoned(const QByteArray& ATzId, const QDate& ADate, const QTime& ATime)
    {
        // The lookup is kept by TZID, the unsuccessful ones too, so a file with many events in an
        // unknown zone searches for it once. The kept results are valid because FZones no longer
        // changes at this stage.
        auto zone = FZoneCache.find(ATzId);
        if (zone == FZoneCache.end()) {
            QTimeZone found = ICalZoneByName(ATzId);
            const auto def = FZones.constFind(ATzId);
            // The location given in the VTIMEZONE is tried when the TZID itself names no zone the
            // system knows.
            if (!found.isValid() && def != FZones.constEnd())
                found = ICalZoneByName(def->Location);
            zone = FZoneCache.insert(ATzId, found);
        }
        if (zone->isValid())
            return platform::QDateTimeToDateTime(QDateTime(ADate, ATime, *zone).toLocalTime());
        // The system does not know the zone, so the rules written in the file are applied. 09:00
        // with an offset of +3600 is 08:00 UTC, which is then turned into local time.
        const auto def = FZones.constFind(ATzId);
        if (def != FZones.constEnd()) {
            if (const std::optional<int> offset = ICalOffsetByDefinition(*def, ADate, ATime))
                return platform::QDateTimeToDateTime(
                    QDateTime(ADate, ATime, Qt::UTC).addSecs(-*offset).toLocalTime());
        }
        // A zone nobody defines: taken as the local clock.
        return ICalDayNumber(ADate, ATime);
    }

    // Resolves the times of the pending events in the order they were read and hands the usable
    // ones to the calendar. An unreadable start, end or duration that is needed drops that event
    // and raises the skipped count, while the others go on.
    void Finish()
    {
        // Continues from the calendar's count, so several reads into one calendar add up;
        // LoadFromBytes sets it to 0 beforehand.
        int32_t skipped = FCalendar->Skipped();
        for (TICalPendingEvent& p : FPending) {
            TMarletICalendarEvent& e = *p.Event;
            bool startIsDate = false;
            bool endIsDate = false;
            bool ok = true;
            // To-dos, journals and free/busy entries may do without a start, but one that is
            // present must be readable.
            if (p.Start.Present) {
                const std::optional<double> s = Local(p.Start, startIsDate);
                ok = s.has_value();
                if (ok)
                    e.DateStart = *s;
            } else if (e.EventType == TMarletICalendarEventType::etEvent) {
                ok = false; // an event without a start cannot be placed
            }
            // A given end is used before a DURATION, and a duration needs a start to count from.
            if (ok && p.End.Present) {
                const std::optional<double> en = Local(p.End, endIsDate);
                ok = en.has_value();
                if (ok)
                    e.DateEnd = *en;
            } else if (ok && p.Start.Present) {
                if (!p.Duration.isEmpty()) {
                    const std::optional<int64_t> d = ICalParseDuration(p.Duration);
                    ok = d.has_value();
                    // A start of 45292.375 (09:00) with PT1H30M adds 5400 / 86400 = 0.0625 and
                    // ends at 45292.4375 (10:30).
                    if (ok)
                        e.DateEnd = ICalFromLinear(ICalToLinear(e.DateStart) + double(*d) / 86400.0);
                } else {
                    // Without end or duration an all-day event lasts one day, with the end on the
                    // following midnight, and a timed one ends when it starts.
                    e.DateEnd = startIsDate ? e.DateStart + 1 : e.DateStart;
                }
            }
            if (!ok) {
                ++skipped;
                continue;
            }
            e.FullTime = p.Start.Present && startIsDate;
            // release gives up the ownership held by the pending entry; after that the raw pointer
            // in the event list is what refers to the object.
            FCalendar->Events()->Add(p.Event.release());
        }
        FPending.clear();
        FCalendar->SetSkipped(skipped);
    }

    QByteArray FData;
    TICalByteText FText = TICalByteText::Utf8;
    TMarletICalendar* FCalendar;
    std::vector<TICalPendingEvent> FPending;
    QHash<QByteArray, TICalZoneDefinition> FZones;
    QHash<QByteArray, QTimeZone> FZoneCache;
};

// --- The writer -------------------------------------------------------------------

QByteArray ICalEscapeText(const QString& AValue)
{
    QString out;
    out.reserve(AValue.size() + 8);
    for (qsizetype i = 0; i < AValue.size(); ++i) {
        const QChar c = AValue[i];
        switch (c.unicode()) {
        case '\\':
            out += QStringLiteral("\\\\");
            break;
        case ';':
            out += QStringLiteral("\\;");
            break;
        case ',':
            out += QStringLiteral("\\,");
            break;
        case '\r':
            // CR LF is one break and must give one "\n"; the LF is skipped so that it does not add
            // a second. On reading, the break comes back as CR LF.
            if (i + 1 < AValue.size() && AValue[i + 1] == QLatin1Char('\n'))
                ++i;
            out += QStringLiteral("\\n");
            break;
        case '\n':
            out += QStringLiteral("\\n");
            break;
        default:
            // Other control characters are not allowed in TEXT.
            if (c.unicode() < 0x20 && c != QLatin1Char('\t'))
                out += QLatin1Char(' ');
            else
                out += c;
        }
    }
    return out.toUtf8();
}

// A URI or token value: no TEXT escaping, but never a line break.
QByteArray ICalPlainValue(const QString& AValue)
{
    // A raw line break in the value would end the content line early and turn the rest into a
    // property of its own.
    QString v = AValue;
    for (QChar& c : v)
        if (c.unicode() < 0x20)
            c = QLatin1Char(' ');
    return v.toUtf8();
}

class TICalOut
{
public:
    // One content line, folded at 75 octets without splitting a UTF-8
    // sequence, ended by CR LF.
    void Line(const QByteArray& ALine)
    {
        // 200 single-byte characters are written as pieces of 75, 74 and 51 octets.
        qsizetype pos = 0;
        int limit = kICalFoldOctets;
        while (ALine.size() - pos > limit) {
            qsizetype cut = pos + limit;
            // Bytes of the form 10xxxxxx belong to the character before them, so the cut moves
            // back to a first byte. In the UTF-8 text that callers pass, this is at most three
            // steps.
            while (cut > pos && (uint8_t(ALine[cut]) & 0xC0) == 0x80)
                --cut;
            FOut.append(ALine.constData() + pos, cut - pos);
            FOut.append("\r\n ");
            pos = cut;
            // The blank that opens a continued line counts towards the 75 octets, which leaves 74
            // for content.
            limit = kICalFoldOctets - 1;
        }
        FOut.append(ALine.constData() + pos, ALine.size() - pos);
        FOut.append("\r\n");
    }
    void Prop(const char* AName, const QByteArray& AValue)
    {
        // Writes the value as it is, so it must already be escaped or freed of line breaks.
        Line(QByteArray(AName) + ':' + AValue);
    }
    QByteArray& Bytes() { return FOut; }

private:
    QByteArray FOut;
};

// Day number to calendar date and whole seconds of the day.
void ICalSplit(double AValue, int& AYear, int& AMonth, int& ADay, int& ASeconds)
{
    double whole = std::trunc(AValue);
    // Taking the absolute value makes the fraction a time of day for negative day numbers too:
    // -1.25 gives day -1 and 21600 seconds. 45292.375 gives 32400 seconds, which is 09:00.
    long long secs = std::llround(std::fabs(AValue - whole) * 86400.0);
    // Rounding can reach a full day: 45292.999999 gives 86400 seconds and becomes day 45293 at 0
    // seconds, since 24:00:00 is no time that QTime or the reader accepts.
    if (secs >= 86400) {
        secs -= 86400;
        whole += AValue < 0 ? -1 : 1;
    }
    platform::DecodeDate(whole, AYear, AMonth, ADay);
    ASeconds = int(secs);
}

QByteArray ICalDateText(int Y, int M, int D)
{
    // Padding with zeros gives the fixed positions at which ICalParseTime looks for year, month
    // and day.
    return QStringLiteral("%1%2%3")
        .arg(Y, 4, 10, QLatin1Char('0'))
        .arg(M, 2, 10, QLatin1Char('0'))
        .arg(D, 2, 10, QLatin1Char('0'))
        .toLatin1();
}

QByteArray ICalDateTimeText(int Y, int M, int D, int ASeconds)
{
    // 34215 seconds become T093015: 9 hours, 30 minutes, 15 seconds.
    return ICalDateText(Y, M, D)
        + QStringLiteral("T%1%2%3")
              .arg(ASeconds / 3600, 2, 10, QLatin1Char('0'))
              .arg(ASeconds / 60 % 60, 2, 10, QLatin1Char('0'))
              .arg(ASeconds % 60, 2, 10, QLatin1Char('0'))
              .toLatin1();
}

// A local time stamp in UTC ("Z").
QByteArray ICalUtcText(double ALocal)
{
    int y, m, d, s;
    ICalSplit(ALocal, y, m, d, s);
    // The date may change in the conversion, so year, month and day are taken from the UTC value
    // and not from the split above.
    const QDateTime utc = QDateTime(QDate(y, m, d), QTime(0, 0).addSecs(s), Qt::LocalTime).toUTC();
    const QDate ud = utc.date();
    return ICalDateTimeText(ud.year(), ud.month(), ud.day(), utc.time().msecsSinceStartOfDay() / 1000) + 'Z';
}

// Writes one component from BEGIN to END. Fields that are empty or 0 are left out, except for UID
// and DTSTAMP, which get a replacement value.
void ICalWriteEvent(TICalOut& AOut, const TMarletICalendarEvent& E, const QByteArray& ANowStamp)
{
    // Indexed with the number of the event type, so the order here must follow the values of
    // TMarletICalendarEventType. A value above 3 is written as VEVENT.
    static const char* const kinds[] = {"VEVENT", "VJOURNAL", "VTODO", "VFREEBUSY"};
    const uint8_t kindIndex = uint8_t(E.EventType) <= 3 ? uint8_t(E.EventType) : 0;
    const QByteArray kind = kinds[kindIndex];
    AOut.Prop("BEGIN", kind);
    // The new identifier is not stored in the event, which is const here; an event without UID
    // therefore gets a different one with each save.
    AOut.Prop("UID", E.UID.isEmpty() ? ICalEscapeText(TMarletGuid::NewGuid().ToString()) : ICalEscapeText(E.UID));
    AOut.Prop("DTSTAMP", E.DateStamp != 0 ? ICalUtcText(E.DateStamp) : ANowStamp);
    if (!E.Categories.isEmpty())
        AOut.Prop("CATEGORIES", ICalEscapeText(E.Categories));
    if (!E.Classes.isEmpty())
        AOut.Prop("CLASS", ICalPlainValue(E.Classes));
    if (!E.Description.isEmpty())
        AOut.Prop("DESCRIPTION", ICalEscapeText(E.Description));
    if (!E.Summary.isEmpty())
        AOut.Prop("SUMMARY", ICalEscapeText(E.Summary));
    if (!E.Location.isEmpty())
        AOut.Prop("LOCATION", ICalEscapeText(E.Location));
    if (E.Created != 0)
        AOut.Prop("CREATED", ICalUtcText(E.Created));
    if (E.LastModified != 0)
        AOut.Prop("LAST-MODIFIED", ICalUtcText(E.LastModified));
    if (!E.URL.isEmpty())
        AOut.Prop("URL", ICalPlainValue(E.URL));

    // DTSTART and DTEND share one value type: dates when the event is
    // all-day or both ends lie at midnight, with the end exclusive (the day
    // after the last day); else floating local date-times.
    int sy, sm, sd, ss, ey, em, ed, es;
    ICalSplit(E.DateStart, sy, sm, sd, ss);
    ICalSplit(E.DateEnd, ey, em, ed, es);
    // An event from 45292 to 45293 is written as 20240101 to 20240102. When it is read again, the
    // date form of the start sets FullTime, even if the flag was off before.
    const bool dates = E.FullTime || (ss == 0 && es == 0);
    // A to-do names its end DUE; ReadComponent takes both names for the same field.
    const char* endName = E.EventType == TMarletICalendarEventType::etTodo ? "DUE" : "DTEND";
    const bool hasEnd = E.EventType != TMarletICalendarEventType::etJournal;
    if (dates) {
        const QDate start(sy, sm, sd);
        QDate end(ey, em, ed);
        // The end is exclusive, so an all-day event needs an end at least one day after its start;
        // equal, earlier or invalid ends become the next day.
        if (!end.isValid() || end <= start)
            end = start.addDays(1);
        AOut.Line("DTSTART;VALUE=DATE:" + ICalDateText(sy, sm, sd));
        if (hasEnd)
            AOut.Line(QByteArray(endName) + ";VALUE=DATE:" + ICalDateText(end.year(), end.month(), end.day()));
    } else {
        // Has neither "Z" nor TZID, which Local reads as the local clock, so the numbers come back
        // unchanged.
        AOut.Prop("DTSTART", ICalDateTimeText(sy, sm, sd, ss));
        // An end before the start would be refused by other programs: the
        // event then has no end of its own and ends where it starts.
        if (hasEnd && E.DateEnd >= E.DateStart)
            AOut.Prop(endName, ICalDateTimeText(ey, em, ed, es));
    }
    if (!E.Status.isEmpty())
        AOut.Prop("STATUS", ICalPlainValue(E.Status));
    if (!E.Attach.isEmpty())
        AOut.Prop("ATTACH", ICalPlainValue(E.Attach));
    if (E.Priority != 0)
        AOut.Prop("PRIORITY", QByteArray::number(E.Priority));
    if (!E.Comment.isEmpty())
        AOut.Prop("COMMENT", ICalEscapeText(E.Comment));
    if (!E.RecurrenceRule.isEmpty())
        AOut.Prop("RRULE", ICalPlainValue(E.RecurrenceRule));
    if (!E.TesmarClass.isEmpty())
        AOut.Prop("X-TESMAR-CLASS", ICalEscapeText(E.TesmarClass));
    // A property needs a value; other programs take the bare name for a
    // broken line.
    if (E.NoLessons)
        AOut.Prop("X-TESMAR-NOLESSONS", "TRUE");
    AOut.Prop("END", kind);
}

// Reads from the stream's current position until Read gives 0 or less.
QByteArray ICalReadAll(platform::TStream& AStream)
{
    QByteArray data;
    char buffer[65536];
    for (;;) {
        const int32_t got = AStream.Read(buffer, int32_t(sizeof buffer));
        if (got <= 0)
            break;
        // Checked before the block is appended, so data never grows beyond MaxFileSize; a stream
        // may not tell its length beforehand.
        if (data.size() + got > TMarletICalendar::MaxFileSize)
            throw EMarletICalendarError(QStringLiteral("Die iCalendar-Datei ist zu groß (mehr als %1 MB).")
                                            .arg(TMarletICalendar::MaxFileSize / (1024 * 1024)));
        data.append(buffer, got);
    }
    return data;
}

} // namespace

// --- TMarletICalendar -------------------------------------------------------------

TMarletICalendar::TMarletICalendar() : FEvents(std::make_unique<TMarletICalendarEventList>()) {}

TMarletICalendar::TMarletICalendar(const QString& FileName) : TMarletICalendar()
{
    // The empty file type leaves the encoding to the byte-order mark, with UTF-8 when there is
    // none. A file name that is empty or does not exist gives an empty calendar, not an error.
    LoadFromFile(FileName, QString());
}

TMarletICalendar::~TMarletICalendar() = default;

void TMarletICalendar::LoadFromFile(const QString& FileName, const QString& AFileType)
{
    // Returns before anything is cleared, so events loaded earlier stay in the calendar.
    if (FileName.isEmpty() || !QFileInfo::exists(FileName))
        return;
    QFile file(FileName);
    if (!file.open(QIODevice::ReadOnly))
        throw EMarletICalendarError(
            QStringLiteral("Die Datei \"%1\" konnte nicht geöffnet werden: %2").arg(FileName, file.errorString()));
    // Looks at the size before reading, so an oversized file is not brought into memory.
    if (file.size() > MaxFileSize)
        throw EMarletICalendarError(
            QStringLiteral("Die iCalendar-Datei ist zu groß (mehr als %1 MB).").arg(MaxFileSize / (1024 * 1024)));
    const QByteArray data = file.readAll();
    LoadFromBytes(data, AFileType);
}

void TMarletICalendar::LoadFromBytes(const QByteArray& AData, const QString& AFileType)
{
    // Clears before parsing: when the new data is refused, the calendar is left empty and not with
    // its former events.
    FEvents->Clear();
    FSkipped = 0;
    TMarletICalendarReader::ReadBytes(AData, this, AFileType);
}

void TMarletICalendar::SaveToFile(const QString& FileName) const
{
    // The whole image is built before the file is opened, so an error while writing the events
    // leaves the file alone.
    const QByteArray image = SaveToBytes();
    QSaveFile file(FileName);
    // QSaveFile writes to a temporary file and replaces the target at commit, so a failed or short
    // write keeps the old contents.
    if (!file.open(QIODevice::WriteOnly) || file.write(image) != image.size() || !file.commit())
        throw EMarletICalendarError(
            QStringLiteral("Die Datei \"%1\" konnte nicht gespeichert werden: %2").arg(FileName, file.errorString()));
}

QByteArray TMarletICalendar::SaveToBytes() const
{
    return TMarletICalendarWriter::WriteBytes(this);
}

// --- Reader and writer ------------------------------------------------------------

TMarletICalendarReader::TMarletICalendarReader(platform::TStream& AFileStream, TMarletICalendar* ACalendar,
                                               const QString& AFileType)
    : FStream(AFileStream), FCalendar(ACalendar), FFileType(AFileType)
{
}

void TMarletICalendarReader::Read()
{
    // Does not clear the calendar, unlike LoadFromBytes: events read here are added to those
    // already in it.
    ReadBytes(ICalReadAll(FStream), FCalendar, FFileType);
}

void TMarletICalendarReader::ReadBytes(const QByteArray& AData, TMarletICalendar* ACalendar, const QString& AFileType)
{
    // The parser uses the pointer without further checks, so null is refused here with the same
    // error as a malformed file.
    if (!ACalendar)
        RaiseICalInvalid();
    TICalParser parser(AData, ACalendar, AFileType);
    parser.Run();
}

TMarletICalendarWriter::TMarletICalendarWriter(platform::TStream& AFileStream, const TMarletICalendar* ACalendar)
    : FStream(AFileStream), FCalendar(ACalendar)
{
}

void TMarletICalendarWriter::Write()
{
    // The bytes are complete before the stream is touched; a missing calendar raises without
    // writing anything.
    const QByteArray bytes = WriteBytes(FCalendar);
    FStream.WriteBuffer(bytes.constData(), bytes.size());
}

QByteArray TMarletICalendarWriter::WriteBytes(const TMarletICalendar* ACalendar)
{
    if (!ACalendar)
        RaiseICalInvalid();
    TICalOut out;
    // An estimate that saves repeated growing; the buffer still grows when events are longer. The
    // count is widened before the multiplication, so that it is not done in 32 bits.
    out.Bytes().reserve(256 + qsizetype(ACalendar->Events()->GetCount()) * 320);
    out.Line("BEGIN:VCALENDAR");
    out.Line("VERSION:2.0");
    out.Line("PRODID:-//KORBEL SYSTEMS//NONSGML MarletICalendar V1.0//DE");
    // Taken once, so that the events without a time stamp of their own share the same DTSTAMP.
    const QByteArray now = ICalUtcText(platform::Clock::Now());
    for (int32_t i = 0; i < ACalendar->Events()->GetCount(); ++i)
        ICalWriteEvent(out, *ACalendar->Events()->GetItem(i), now);
    out.Line("END:VCALENDAR");
    return out.Bytes();
}
