/*
 * Checks the reading and writing of iCalendar data by TMarletICalendar: a corpus with expected
 * results, small calendars built in memory, and exchange in both directions with libical. Reading
 * tests build bytes with Ics, load them through Read and compare the resulting events; writing
 * tests fill a calendar with AddEvent, save it and inspect the physical lines or parse them again.
 * Dates travel as doubles of local time, so the UTC cases expect Central European time, one hour
 * ahead in winter and two in summer. The tests share helpers but no state, and can run in any
 * order.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <libical/ical.h>

#include <memory>

#include "calendar/MarletICalendar.h"
#include "foundation/MarletDateTime.h"
#include "foundation/MarletText.h"
#include "tests/support/TestSupport.h"

namespace tMarletICalendar_ {

// Local date and time as a double, with the milliseconds fixed at 0. Where a date has no time
// part, the tests compare the double itself with EXPECT_EQ.
double At(int Y, int M, int D, int h = 0, int n = 0, int s = 0)
{
    return platform::EncodeDateTime(Y, M, D, h, n, s, 0);
}

// In this format nn stands for the minutes, because mm is already the month. Comparing times as
// text also makes a failure readable, where two doubles would tell little.
QString Text(double AValue)
{
    return platform::FormatDateTime(QStringLiteral("yyyy-mm-dd hh:nn:ss"), AValue);
}

// AEol follows the last line too, so a calendar that is cut off on purpose still ends after a
// whole line.
QByteArray Ics(std::initializer_list<const char*> ALines, const char* AEol = "\r\n")
{
    QByteArray out;
    for (const char* l : ALines)
        out += QByteArray(l) + AEol;
    return out;
}

// Exceptions from loading are not caught here and fail the calling test, so use this only for data
// that must load. The caller gets the calendar itself and can still ask it for Skipped().
std::unique_ptr<TMarletICalendar> Read(const QByteArray& AData, const QString& AType = QString())
{
    auto cal = std::make_unique<TMarletICalendar>();
    cal->LoadFromBytes(AData, AType);
    return cal;
}

// The physical lines of a written file; every one must end in CR LF.
QList<QByteArray> PhysicalLines(const QByteArray& AData)
{
    // Only EXPECT macros work here, since the ASSERT ones need a function returning void.
    EXPECT_TRUE(AData.endsWith("\r\n"));
    QList<QByteArray> lines = AData.split('\n');
    // The final line feed leaves an empty piece at the end: "A\r\nB\r\n" splits into "A\r", "B\r"
    // and "". Dropping it keeps lines.back() the real last line.
    lines.removeLast();
    for (QByteArray& l : lines) {
        EXPECT_TRUE(l.endsWith('\r')) << l.constData();
        l.chop(1);
    }
    return lines;
}

// A field of an event by its name in the .expected files.
QString Field(const TMarletICalendarEvent& E, const QString& AName)
{
    const auto b = [](bool v) { return v ? QStringLiteral("true") : QStringLiteral("false"); };
    if (AName == QLatin1String("Summary"))
        return E.Summary;
    if (AName == QLatin1String("Start"))
        return Text(E.DateStart);
    if (AName == QLatin1String("End"))
        return Text(E.DateEnd);
    if (AName == QLatin1String("FullTime"))
        return b(E.FullTime);
    if (AName == QLatin1String("NoLessons"))
        return b(E.NoLessons);
    if (AName == QLatin1String("UID"))
        return E.UID;
    if (AName == QLatin1String("Location"))
        return E.Location;
    // An .expected file holds one value per line, so a line break inside a description is shown
    // there as "|". A lone line feed is not replaced and would show up as a difference.
    if (AName == QLatin1String("Description"))
        return QString(E.Description).replace(QStringLiteral("\r\n"), QStringLiteral("|"));
    if (AName == QLatin1String("Status"))
        return E.Status;
    if (AName == QLatin1String("Categories"))
        return E.Categories;
    if (AName == QLatin1String("Classes"))
        return E.Classes;
    if (AName == QLatin1String("Priority"))
        return QString::number(E.Priority);
    if (AName == QLatin1String("Created"))
        return Text(E.Created);
    if (AName == QLatin1String("DateStamp"))
        return Text(E.DateStamp);
    if (AName == QLatin1String("RecurrenceRule"))
        return E.RecurrenceRule;
    // Needed because the returned null string becomes an empty std::string: a misspelt key with an
    // empty value would otherwise pass unnoticed.
    ADD_FAILURE() << "unknown field " << AName.toStdString();
    return QString();
}

// --- libical as the independent reader and writer -------------------------------

struct TIcalFree
{
    // Freeing a component frees its children and properties with it. Only the root belongs in a
    // TIcalPtr; the event and property pointers taken from it are borrowed and end with it.
    void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using TIcalPtr = std::unique_ptr<icalcomponent, TIcalFree>;

// Counts the errors libical finds in the calendar and every component in it.
int IcalErrors(icalcomponent* ACalendar)
{
    // The libical parser is lenient: it records what it cannot read as error properties inside the
    // tree and still returns a component. A non-null root alone therefore does not show that the
    // text was valid.
    return icalcomponent_count_errors(ACalendar);
}

// A DATE gives ten characters and a date with time nineteen, so comparing the text also checks the
// value type. The zone is not shown: a UTC time appears with its UTC digits, not shifted to local
// time.
QString IcalTimeText(icaltimetype T)
{
    if (T.is_date)
        return QStringLiteral("%1-%2-%3").arg(T.year, 4, 10, QLatin1Char('0')).arg(T.month, 2, 10, QLatin1Char('0'))
            .arg(T.day, 2, 10, QLatin1Char('0'));
    return QStringLiteral("%1-%2-%3 %4:%5:%6")
        .arg(T.year, 4, 10, QLatin1Char('0'))
        .arg(T.month, 2, 10, QLatin1Char('0'))
        .arg(T.day, 2, 10, QLatin1Char('0'))
        .arg(T.hour, 2, 10, QLatin1Char('0'))
        .arg(T.minute, 2, 10, QLatin1Char('0'))
        .arg(T.second, 2, 10, QLatin1Char('0'));
}

QString XValue(icalcomponent* AEvent, const char* AName)
{
    for (icalproperty* p = icalcomponent_get_first_property(AEvent, ICAL_X_PROPERTY); p;
         p = icalcomponent_get_next_property(AEvent, ICAL_X_PROPERTY))
        if (qstrcmp(icalproperty_get_x_name(p), AName) == 0)
            return QString::fromUtf8(icalproperty_get_x(p));
    return QStringLiteral("<none>");
}

// The tests set further fields through the returned pointer after Add and expect them in the
// output, so the list has to hold this very object and not a copy. Nothing here deletes it.
TMarletICalendarEvent* AddEvent(TMarletICalendar& ACal, const QString& ASummary, double AStart, double AEnd)
{
    auto* e = new TMarletICalendarEvent;
    e->Summary = ASummary;
    e->DateStart = AStart;
    e->DateEnd = AEnd;
    ACal.Events()->Add(e);
    return e;
}


// The hand-written corpus: each file gives exactly the events of its
// ".expected" file.
TEST(MarletICalendar, TheCorpusReadsAsExpected)
{
    const QDir dir(testsupport::DataPath(QStringLiteral("ical")));
    const QStringList files = dir.entryList({QStringLiteral("*.ics")}, QDir::Files, QDir::Name);
    // Guards against a wrong data path: with an empty file list the loop would check nothing and
    // the test would pass.
    ASSERT_GE(files.size(), 8);
    for (const QString& name : files) {
        SCOPED_TRACE(name.toStdString());
        // completeBaseName drops only the last suffix, so "a.b.ics" belongs to "a.b.expected".
        QFile expected(dir.filePath(QFileInfo(name).completeBaseName() + QStringLiteral(".expected")));
        ASSERT_TRUE(expected.open(QIODevice::ReadOnly));
        TMarletICalendar cal;
        ASSERT_NO_THROW(cal.LoadFromFile(dir.filePath(name), QStringLiteral("UTF8")));
        // Stays at -1 until the first "[event]" line, so that line moves it to event 0. A file
        // without such a line expects 0 events in the count check below.
        int32_t index = -1;
        int32_t skipped = 0;
        // Splits at line feeds only. The .expected files must not use CR LF, or the CR would stay
        // on the values and "[event]" would no longer match.
        for (const QString& line : QString::fromUtf8(expected.readAll()).split(QLatin1Char('\n'))) {
            if (line.isEmpty() || line.startsWith(QLatin1Char('#')))
                continue;
            if (line == QLatin1String("[event]")) {
                ++index;
                continue;
            }
            // The first "=" ends the key, so values may contain more of them:
            // "RecurrenceRule=FREQ=DAILY" gives the value "FREQ=DAILY". A position of 0 would mean
            // an empty key and is refused like a line without "=".
            const qsizetype eq = line.indexOf(QLatin1Char('='));
            ASSERT_GT(eq, 0) << line.toStdString();
            const QString key = line.left(eq);
            const QString value = line.mid(eq + 1);
            // Skipped belongs to the whole calendar, not to an event, so it is taken out before
            // the index checks and may stand above the first "[event]".
            if (key == QLatin1String("Skipped")) {
                skipped = value.toInt();
                continue;
            }
            // These two must be fatal: a field before the first "[event]", or for an event the
            // reader did not deliver, would otherwise call GetItem with an index out of range.
            ASSERT_GE(index, 0);
            ASSERT_LT(index, cal.Events()->GetCount());
            EXPECT_EQ(Field(*cal.Events()->GetItem(index), key).toStdString(), value.toStdString()) << "event " << index << ": " << key.toStdString();
        }
        // The loop only looks at events named in the .expected file; this catches surplus ones the
        // reader produced.
        EXPECT_EQ(cal.Events()->GetCount(), index + 1);
        EXPECT_EQ(cal.Skipped(), skipped);
    }
}

// In the fold case the four blanks before "vier" lose one and keep three. In the escape case the
// file holds z\\n: the pair of backslashes is one escape for a backslash and the n stays a letter,
// so decoding must go from left to right and not replace \n first. In the parameter case the
// colon, semicolon and comma inside the quotes must not end the parameter; the value starts at the
// colon after the closing quote.
TEST(MarletICalendar, ReaderRulesOfRfc5545)
{
    struct TCase
    {
        const char* Name;
        QByteArray Data;
        // An empty QString equals a null one, so QString() here accepts a property that is absent
        // as well as one that is empty.
        QString ExpectSummary;
        QString ExpectDescription;
    };
    const TCase cases[] = {
        // Unfolding removes exactly one blank or tab.
        {"fold keeps the blanks after the first",
         Ics({"BEGIN:VCALENDAR", "BEGIN:VEVENT", "DTSTART:20270101T080000", "DESCRIPTION:Eins", " zwei", "\tdrei",
              "    vier", "END:VEVENT", "END:VCALENDAR"}),
         QString(), QStringLiteral("Einszweidrei   vier")},
        {"TEXT escapes", Ics({"BEGIN:VCALENDAR", "BEGIN:VEVENT", "DTSTART:20270101T080000",
                              "SUMMARY:a\\,b\\;c\\\\d", "DESCRIPTION:x\\ny\\Nz\\\\n", "END:VEVENT", "END:VCALENDAR"}),
         QStringLiteral("a,b;c\\d"), QStringLiteral("x\r\ny\r\nz\\n")},
        // A VALARM is skipped whole; its DESCRIPTION never reaches the event.
        {"alarm inside", Ics({"BEGIN:VCALENDAR", "BEGIN:VEVENT", "DTSTART:20270101T080000", "DESCRIPTION:Ereignis",
                              "BEGIN:VALARM", "DESCRIPTION:Alarm", "END:VALARM", "SUMMARY:nach dem Alarm",
                              "END:VEVENT", "END:VCALENDAR"}),
         QStringLiteral("nach dem Alarm"), QStringLiteral("Ereignis")},
        // Names are case-insensitive; parameters of any kind are passed over.
        {"parameters and case", Ics({"BEGIN:VCALENDAR", "begin:vevent", "dtstart:20270101T080000",
                                     "Summary;LANGUAGE=en;X-A=\"q:u;o,te\":Text", "END:VEVENT", "END:VCALENDAR"}),
         QStringLiteral("Text"), QString()},
        // Events before any VERSION or PRODID line are read all the same.
        {"no header", Ics({"BEGIN:VCALENDAR", "BEGIN:VEVENT", "DTSTART:20270101T080000", "SUMMARY:früh",
                           "END:VEVENT", "VERSION:2.0", "END:VCALENDAR"}),
         QStringLiteral("früh"), QString()},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        auto cal = Read(c.Data);
        // Fatal, because GetItem(0) below needs an event to exist.
        ASSERT_EQ(cal->Events()->GetCount(), 1);
        EXPECT_EQ(cal->Events()->GetItem(0)->Summary, c.ExpectSummary);
        EXPECT_EQ(cal->Events()->GetItem(0)->Description, c.ExpectDescription);
    }
}

TEST(MarletICalendar, DatesAndTimes)
{
    // The expected times hold for a local clock of Berlin. Event 2 also crosses midnight: 23:00
    // UTC on the 15th is 00:00 local time on the 16th, so the date has to move with the hour.
    auto cal = Read(Ics({"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:-//Test//DE",
                         // A zone unknown to the system and without VTIMEZONE: the local clock.
                         "BEGIN:VEVENT", "DTSTART;TZID=Nirgendwo/Stadt:20270610T081500",
                         "DTEND;TZID=Nirgendwo/Stadt:20270610T091500", "END:VEVENT",
                         "BEGIN:VEVENT", "DTSTART;VALUE=DATE:20270610", "DTEND;VALUE=DATE:20270611", "END:VEVENT",
                         // Winter time: UTC + 1.
                         "BEGIN:VEVENT", "DTSTART:20270115T230000Z", "DTEND:20270116T000000Z", "END:VEVENT",
                         // An IANA name at the end of a path.
                         "BEGIN:VEVENT", "DTSTART;TZID=/mozilla.org/20050126_1/America/New_York:20270115T080000",
                         "END:VEVENT",
                         "END:VCALENDAR"}));
    ASSERT_EQ(cal->Events()->GetCount(), 4);
    // With no offset to apply, the digits of the file come through unchanged.
    EXPECT_EQ(Text(cal->Events()->GetItem(0)->DateStart), QStringLiteral("2027-06-10 08:15:00"));
    EXPECT_FALSE(cal->Events()->GetItem(0)->FullTime);
    // A DATE value becomes midnight of that day, and FullTime is what tells it from an event that
    // merely starts at 00:00.
    EXPECT_EQ(cal->Events()->GetItem(1)->DateStart, At(2027, 6, 10));
    EXPECT_TRUE(cal->Events()->GetItem(1)->FullTime);
    EXPECT_EQ(Text(cal->Events()->GetItem(2)->DateStart), QStringLiteral("2027-01-16 00:00:00"));
    EXPECT_EQ(Text(cal->Events()->GetItem(2)->DateEnd), QStringLiteral("2027-01-16 01:00:00"));
    // New York in January is UTC - 5: 13:00 UTC, 14:00 in Berlin; no end
    // gives an event of no length.
    EXPECT_EQ(Text(cal->Events()->GetItem(3)->DateStart), QStringLiteral("2027-01-15 14:00:00"));
    EXPECT_EQ(cal->Events()->GetItem(3)->DateEnd, cal->Events()->GetItem(3)->DateStart);
}

TEST(MarletICalendar, BadInputGivesTheErrorOrIsSkipped)
{
    // Not a calendar at all.
    for (const QByteArray& data : {QByteArray(), QByteArray("BEGIN:VEVENT\r\nEND:VEVENT\r\n"),
                                   QByteArray("<html>\r\n"), QByteArray("\r\n\r\n")}) {
        // A fresh calendar for each input, so nothing left from the previous one can influence the
        // result.
        TMarletICalendar cal;
        try {
            cal.LoadFromBytes(data);
            // Reached only if loading did not throw. An exception of another type is not caught
            // below and fails the test as well.
            ADD_FAILURE() << "no error for " << data.constData();
        } catch (const EMarletICalendarError& e) {
            EXPECT_EQ(e.Message(), QStringLiteral("Invalid iCalendar format!"));
        }
    }
    // Header but no component; a component cut off by the end of the input.
    EXPECT_EQ(Read(Ics({"BEGIN:VCALENDAR", "VERSION:2.0", "PRODID:x", "END:VCALENDAR"}))->Events()->GetCount(), 0);
    // Neither the event nor the calendar is closed here; the reader still delivers what it had
    // collected up to the end of the data.
    auto cut = Read(Ics({"BEGIN:VCALENDAR", "BEGIN:VEVENT", "DTSTART:20270101T080000", "SUMMARY:abgeschnitten"}));
    ASSERT_EQ(cut->Events()->GetCount(), 1);
    EXPECT_EQ(cut->Events()->GetItem(0)->Summary, QStringLiteral("abgeschnitten"));
    // Damaged values inside an event: the event is skipped and counted.
    auto bad = Read(Ics({"BEGIN:VCALENDAR", "BEGIN:VEVENT", "DTSTART:2027010", "END:VEVENT", "BEGIN:VEVENT",
                         "DTSTART:20270101T250000", "END:VEVENT", "BEGIN:VEVENT", "DTSTART:20270101T080000",
                         "DURATION:PT1X", "END:VEVENT", "BEGIN:VEVENT", "DTSTART:20270101T080000",
                         "DTSTAMP:kaputt", "PRIORITY:hoch", "END:VEVENT", "END:VCALENDAR"}));
    // The three skipped events have a date of seven digits, an hour of 25 and a duration with an
    // unknown unit. The fourth has a valid start and damage only in DTSTAMP and PRIORITY; it is
    // kept, and those two fields read as 0.
    EXPECT_EQ(bad->Skipped(), 3);
    ASSERT_EQ(bad->Events()->GetCount(), 1);
    EXPECT_EQ(bad->Events()->GetItem(0)->DateStamp, 0);
    EXPECT_EQ(bad->Events()->GetItem(0)->Priority, 0);
    // A missing file leaves the events as they are.
    TMarletICalendar keep;
    // An event is put in beforehand so that the load has something to lose: the call must neither
    // throw nor clear the list.
    AddEvent(keep, QStringLiteral("bleibt"), At(2027, 1, 1, 8), At(2027, 1, 1, 9));
    keep.LoadFromFile(QStringLiteral("/nonexistent/kalender.ics"));
    EXPECT_EQ(keep.Events()->GetCount(), 1);
}

TEST(MarletICalendar, EncodingsByFileTypeAndMark)
{
    // One text for most cases, encoded differently each time; the expected summary can then stay
    // the same.
    const QString text = QString::fromUtf8(Ics({"BEGIN:VCALENDAR", "BEGIN:VEVENT", "DTSTART:20270101T080000",
                                                "SUMMARY:Grüße – €", "END:VEVENT", "END:VCALENDAR"}));
    struct TCase
    {
        QByteArray Data;
        // The name of the file type as passed to LoadFromBytes. It decides the encoding only where
        // the data has no byte order mark: the case with FF FE is declared "UTF8" and must still
        // be read as UTF-16.
        const char* Type;
        QString Summary;
    };
    const TCase cases[] = {
        {platform::EncodeText(text, platform::TTextEncoding::UTF16LE), "Unicode", QStringLiteral("Grüße – €")},
        {platform::EncodeText(text, platform::TTextEncoding::UTF16BE), "BigEndianUnicode", QStringLiteral("Grüße – €")},
        {platform::EncodeText(text, platform::TTextEncoding::UTF16BE), "BIGENDIAN", QStringLiteral("Grüße – €")},
        {QByteArray("\xFF\xFE") + platform::EncodeText(text, platform::TTextEncoding::UTF16LE), "UTF8",
         QStringLiteral("Grüße – €")},
        {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "UTF8", QStringLiteral("Grüße – €")},
        {QByteArray("\xEF\xBB\xBF") + text.toUtf8(), "UTF8BOM", QStringLiteral("Grüße – €")},
        {platform::EncodeText(text, platform::TTextEncoding::Ansi), "ANSI", QStringLiteral("Grüße – €")},
        {QByteArray("BEGIN:VCALENDAR\r\nBEGIN:VEVENT\r\nDTSTART:20270101T080000\r\nSUMMARY:Gr\xFC\xDF\r\nEND:VEVENT\r\n"),
         "ASCII", QStringLiteral("Gr??")},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Type);
        auto cal = Read(c.Data, QString::fromLatin1(c.Type));
        ASSERT_EQ(cal->Events()->GetCount(), 1);
        EXPECT_EQ(cal->Events()->GetItem(0)->Summary, c.Summary);
    }
}

TEST(MarletICalendar, WriterLinesFoldingAndValueTypes)
{
    // The events get no DateStamp, so the writer takes the current time for DTSTAMP. Noon local
    // summer time gives the 100000Z expected below; the clock must stay in scope until SaveToBytes
    // has run.
    platform::ScopedClock clock(At(2027, 6, 1, 12, 0));
    TMarletICalendar cal;
    // Midnight to midnight: DATE values; 08:15: a floating local time.
    AddEvent(cal, QString(), At(2027, 6, 10), At(2027, 6, 11))->UID = QStringLiteral("a");
    AddEvent(cal, QString(), At(2027, 6, 10, 8, 15), At(2027, 6, 10, 9))->UID = QStringLiteral("b");
    // All-day with an end on the start's day: the end moves to the next day.
    TMarletICalendarEvent* oneDay = AddEvent(cal, QString(), At(2027, 6, 12), At(2027, 6, 12, 23, 59));
    // The end of a DATE event is exclusive, so DTEND on the 12th would leave the event without
    // length. The 13th is expected both in the file and after reading back.
    oneDay->FullTime = true;
    oneDay->UID = QStringLiteral("c");
    // A long text of two-byte and three-byte characters and escapes.
    TMarletICalendarEvent* text = AddEvent(cal, QString(), At(2027, 6, 13, 8), At(2027, 6, 13, 9));
    text->UID = QStringLiteral("d");
    // Long enough to need folding more than once: 8 octets for "SUMMARY:", 80 for the umlauts, 10
    // for the middle part with its three escapes and 90 for the euro signs make 188, which takes
    // at least three lines of 75.
    text->Summary = QString(40, QChar(0x00FC)) + QStringLiteral("; a,b\\c") + QString(30, QChar(0x20AC));
    // Mixed line ends on purpose: CR LF and a lone LF are both written as \n and both come back as
    // CR LF, so the description read back differs from the one set here.
    text->Description = QStringLiteral("Zeile 1\r\nZeile 2\nZeile 3");
    text->NoLessons = true;
    const QByteArray bytes = cal.SaveToBytes();
    EXPECT_FALSE(bytes.startsWith("\xEF\xBB\xBF"));
    const QList<QByteArray> lines = PhysicalLines(bytes);
    for (const QByteArray& l : lines) {
        // The limit counts octets, not characters. It includes the leading blank of a continuation
        // line but not the CR LF, which PhysicalLines has already removed.
        EXPECT_LE(l.size(), 75) << l.constData();
        // No line starts in the middle of a UTF-8 sequence.
        const QByteArray body = l.startsWith(' ') ? l.mid(1) : l;
        ASSERT_FALSE(body.isEmpty());
        // Continuation bytes have the form 10xxxxxx, so masking with C0 gives 80. An ü is C3 BC; a
        // fold between the two would start the next line with BC. The check after this one also
        // finds the half character left at the end of the line before.
        EXPECT_NE(uint8_t(body[0]) & 0xC0, 0x80) << l.constData();
        EXPECT_FALSE(QString::fromUtf8(body).contains(QChar::ReplacementCharacter)) << l.constData();
    }
    EXPECT_EQ(lines.front(), "BEGIN:VCALENDAR");
    EXPECT_EQ(lines.back(), "END:VCALENDAR");
    EXPECT_TRUE(lines.contains("VERSION:2.0"));
    EXPECT_TRUE(lines.contains("PRODID:-//KORBEL SYSTEMS//NONSGML MarletICalendar V1.0//DE"));
    // The first event: nothing but the lines every event needs.
    const qsizetype first = lines.indexOf("BEGIN:VEVENT");
    // Compares the whole block from BEGIN to END, so an extra line for an empty field, such as
    // SUMMARY, or a changed order fails here.
    EXPECT_EQ(lines.mid(first, 6),
              QList<QByteArray>({"BEGIN:VEVENT", "UID:a", "DTSTAMP:20270601T100000Z", "DTSTART;VALUE=DATE:20270610",
                                 "DTEND;VALUE=DATE:20270611", "END:VEVENT"}));
    EXPECT_TRUE(lines.contains("DTSTART:20270610T081500"));
    EXPECT_TRUE(lines.contains("DTEND:20270610T090000"));
    EXPECT_TRUE(lines.contains("DTSTART;VALUE=DATE:20270612"));
    EXPECT_TRUE(lines.contains("DTEND;VALUE=DATE:20270613"));
    EXPECT_TRUE(lines.contains("DESCRIPTION:Zeile 1\\nZeile 2\\nZeile 3"));
    EXPECT_TRUE(lines.contains("X-TESMAR-NOLESSONS:TRUE"));

    // Read back by our own reader: the same texts.
    auto again = Read(bytes);
    // Events come back in the order they were added, which the indexes below rely on: 2 is the
    // all-day event "c", 3 the long text "d".
    ASSERT_EQ(again->Events()->GetCount(), 4);
    EXPECT_EQ(again->Events()->GetItem(3)->Summary, text->Summary);
    EXPECT_EQ(again->Events()->GetItem(3)->Description, QStringLiteral("Zeile 1\r\nZeile 2\r\nZeile 3"));
    EXPECT_TRUE(again->Events()->GetItem(3)->NoLessons);
    EXPECT_EQ(again->Events()->GetItem(2)->DateEnd, At(2027, 6, 13));
}

// What we write, libical reads without an error and with the same values.
TEST(MarletICalendar, LibicalReadsWhatWeWrite)
{
    TMarletICalendar cal;
    TMarletICalendarEvent* e1 = AddEvent(cal, QStringLiteral("Elternabend, 5a; Raum \\12"), At(2027, 9, 9, 19, 30),
                                         At(2027, 9, 9, 21));
    e1->UID = QStringLiteral("{0B7B4D52-1F4E-4C56-9E1C-3A2F5E6D7C8B}");
    e1->Description = QStringLiteral("Tagesordnung:\r\n1. Begrüßung\r\n2. Wahlen");
    e1->Location = QStringLiteral("Aula");
    e1->Categories = QStringLiteral("Konferenz");
    e1->TesmarClass = QStringLiteral("{11111111-2222-3333-4444-555555555555}");
    e1->Created = At(2027, 8, 1, 10);
    e1->LastModified = At(2027, 8, 2, 10);
    // 60 umlauts take 120 octets, so libical has to unfold this summary to get the same text.
    TMarletICalendarEvent* e2 = AddEvent(cal, QStringLiteral("Herbstferien – ") + QString(60, QChar(0x00E4)),
                                         At(2027, 10, 18), At(2027, 10, 31));
    e2->UID = QStringLiteral("{0B7B4D52-1F4E-4C56-9E1C-3A2F5E6D7C8C}");
    e2->NoLessons = true;
    e2->FullTime = true;
    const QByteArray bytes = cal.SaveToBytes();
    TIcalPtr root(icalparser_parse_string(bytes.constData()));
    ASSERT_TRUE(root);
    EXPECT_EQ(icalcomponent_isa(root.get()), ICAL_VCALENDAR_COMPONENT);
    EXPECT_EQ(IcalErrors(root.get()), 0) << bytes.constData();
    // Both event pointers belong to root. The search position is kept inside root too, so the
    // second call continues from the first and must directly follow it.
    icalcomponent* v1 = icalcomponent_get_first_component(root.get(), ICAL_VEVENT_COMPONENT);
    ASSERT_TRUE(v1);
    icalcomponent* v2 = icalcomponent_get_next_component(root.get(), ICAL_VEVENT_COMPONENT);
    ASSERT_TRUE(v2);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(v1)), e1->Summary);
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_uid(v1)), e1->UID);
    // libical turns \n into a plain line feed, whereas our own reader gives CR LF.
    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_description(v1)), QStringLiteral("Tagesordnung:\n1. Begrüßung\n2. Wahlen"));
    EXPECT_EQ(IcalTimeText(icalcomponent_get_dtstart(v1)), QStringLiteral("2027-09-09 19:30:00"));
    EXPECT_EQ(IcalTimeText(icalcomponent_get_dtend(v1)), QStringLiteral("2027-09-09 21:00:00"));
    EXPECT_EQ(XValue(v1, "X-TESMAR-CLASS"), e1->TesmarClass);
    // An event without the flag has no such line at all, rather than one saying FALSE.
    EXPECT_EQ(XValue(v1, "X-TESMAR-NOLESSONS"), QStringLiteral("<none>"));
    icalproperty* stamp = icalcomponent_get_first_property(v1, ICAL_DTSTAMP_PROPERTY);
    ASSERT_TRUE(stamp);
    // Only the zone is checked, not the value, because no clock is pinned in this test.
    EXPECT_TRUE(icaltime_is_utc(icalproperty_get_dtstamp(stamp)));
    // Created at 10:00 summer time is 08:00 UTC.
    icalproperty* created = icalcomponent_get_first_property(v1, ICAL_CREATED_PROPERTY);
    ASSERT_TRUE(created);
    EXPECT_EQ(IcalTimeText(icalproperty_get_created(created)), QStringLiteral("2027-08-01 08:00:00"));

    EXPECT_EQ(QString::fromUtf8(icalcomponent_get_summary(v2)), e2->Summary);
    // The ten-character form shows that libical saw a DATE. The end stays on the 31st: it already
    // lies after the start's day, so the writer does not move it.
    EXPECT_EQ(IcalTimeText(icalcomponent_get_dtstart(v2)), QStringLiteral("2027-10-18"));
    EXPECT_EQ(IcalTimeText(icalcomponent_get_dtend(v2)), QStringLiteral("2027-10-31"));
    EXPECT_EQ(XValue(v2, "X-TESMAR-NOLESSONS"), QStringLiteral("TRUE"));
}

// What libical writes (folded, escaped, UTC and DATE values), our reader reads.
TEST(MarletICalendar, WeReadWhatLibicalWrites)
{
    TIcalPtr root(icalcomponent_new_vcalendar());
    icalcomponent_add_property(root.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(root.get(), icalproperty_new_prodid("-//libical//Test//EN"));
    // The 50 ß alone take 100 octets, more than one line holds, so libical must fold and our
    // reader must join the pieces again.
    const QString summary = QStringLiteral("Projektwoche: Übungen, Vorträge; Ausstellung ") + QString(50, QChar(0x00DF));
    icalcomponent* ev = icalcomponent_new_vevent();
    icalcomponent_set_uid(ev, "libical-1@test");
    icalcomponent_set_summary(ev, summary.toUtf8().constData());
    icalcomponent_set_description(ev, "Zeile eins\nZeile zwei, mit Komma");
    icalcomponent_set_location(ev, "Haus A; Raum 3");
    icaltimetype start = icaltime_from_string("20270614T060000Z");
    icaltimetype end = icaltime_from_string("20270614T100000Z");
    icalcomponent_set_dtstart(ev, start);
    icalcomponent_set_dtend(ev, end);
    icalcomponent_set_dtstamp(ev, icaltime_from_string("20270601T000000Z"));
    // The constructor sets only the value; without the name set next, the reader could not
    // recognise the property.
    icalproperty* x = icalproperty_new_x("TRUE");
    icalproperty_set_x_name(x, "X-TESMAR-NOLESSONS");
    icalcomponent_add_property(ev, x);
    // From here on root owns the event and frees it; ev must not be freed separately.
    icalcomponent_add_component(root.get(), ev);
    icalcomponent* day = icalcomponent_new_vevent();
    icalcomponent_set_uid(day, "libical-2@test");
    icalcomponent_set_summary(day, "Pfingstferien");
    // Eight digits without a time part make libical write a DATE value, which is what sets
    // FullTime in our reader.
    icalcomponent_set_dtstart(day, icaltime_from_string("20270617"));
    icalcomponent_set_dtend(day, icaltime_from_string("20270619"));
    icalcomponent_add_component(root.get(), day);
    // The _r variant returns memory that the caller has to free. The QByteArray makes its own copy
    // first, so bytes stays valid after the free.
    char* written = icalcomponent_as_ical_string_r(root.get());
    const QByteArray bytes(written);
    free(written);

    auto cal = Read(bytes);
    ASSERT_EQ(cal->Events()->GetCount(), 2);
    const TMarletICalendarEvent* e = cal->Events()->GetItem(0);
    EXPECT_EQ(e->Summary, summary);
    EXPECT_EQ(e->Description, QStringLiteral("Zeile eins\r\nZeile zwei, mit Komma"));
    EXPECT_EQ(e->Location, QStringLiteral("Haus A; Raum 3"));
    EXPECT_EQ(e->UID, QStringLiteral("libical-1@test"));
    // 06:00 UTC in June is 08:00 local summer time, two hours ahead.
    EXPECT_EQ(Text(e->DateStart), QStringLiteral("2027-06-14 08:00:00"));
    EXPECT_EQ(Text(e->DateEnd), QStringLiteral("2027-06-14 12:00:00"));
    EXPECT_TRUE(e->NoLessons);
    const TMarletICalendarEvent* d = cal->Events()->GetItem(1);
    EXPECT_TRUE(d->FullTime);
    EXPECT_EQ(d->DateStart, At(2027, 6, 17));
    EXPECT_EQ(d->DateEnd, At(2027, 6, 19));
}

TEST(MarletICalendar, FilesAreWrittenWholeAndReadBack)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kalender.ics"));
    TMarletICalendar cal;
    AddEvent(cal, QStringLiteral("Sommerfest"), At(2027, 7, 2, 15), At(2027, 7, 2, 18))->UID = QStringLiteral("s1");
    cal.SaveToFile(path);
    // This constructor loads the file at once, so what follows is read from disk and not taken
    // from cal.
    TMarletICalendar back(path);
    ASSERT_EQ(back.Events()->GetCount(), 1);
    EXPECT_EQ(back.Events()->GetItem(0)->Summary, QStringLiteral("Sommerfest"));
    EXPECT_EQ(back.Version(), QStringLiteral("2.0"));
    EXPECT_EQ(back.ProductIdentifier(), QStringLiteral("-//KORBEL SYSTEMS//NONSGML MarletICalendar V1.0//DE"));
    // A file that cannot be written leaves nothing half-written behind.
    EXPECT_THROW(cal.SaveToFile(dir.filePath(QStringLiteral("fehlt/kalender.ics"))), EMarletICalendarError);
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("fehlt/kalender.ics"))));
}

} // namespace tMarletICalendar_
