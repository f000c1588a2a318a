/*
 * Checks how calendar entries leave a plan as an iCalendar file and come back from one. The
 * fixture sets up a school year, three categories and a class; a test then exports entries or
 * takes a file from the test data or the temporary directory, imports it, and looks the entries up
 * by title. Import works on the plan's own list and reports new, updated, out-of-range and skipped
 * events separately, and the tests compare these counts as well as the entries. The last test does
 * without the fixture: it works on the global plan and registers its own options, so it has to
 * undo both.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <libical/ical.h>

#include "calendar/MarletICalendar.h"
#include "calendar/uICalendarExchange.h"
#include "foundation/MarletDateTime.h"
#include "plan/PlanOptions.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uZusatzkalender.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/support/TestSupport.h"

namespace tuICalendarExchange_ {

using plantests::Datum;
using plantests::DatumUhr;

QString Ical(const char* AName)
{
    // The name is relative to the ical folder of the shared test data; files a test writes itself
    // go through File instead.
    return testsupport::DataPath(QStringLiteral("ical/") + QLatin1String(AName));
}

// A plan whose timetable range is the school year 2027/28, with the
// categories of holiday files and a class.
struct uICalendarExchange : plantests::TPlanFixture
{
    // Each test gets a fixture and so a directory of its own, which is removed with its files when
    // the fixture ends.
    QTemporaryDir Dir;
    // The tests compare these pointers with what an imported entry returns, so import has to find
    // the plan's existing category; a second object with the same name would not pass.
    TZETKalendereintragKategorie* Ferien = nullptr;
    TZETKalendereintragKategorie* Feiertag = nullptr;
    TZETKalendereintragKategorie* Konferenz = nullptr;
    TZETKlasse* K5a = nullptr;

    void SetUp() override
    {
        // Both days belong to the range: an event on 31 July 2028 is imported, one on 1 August
        // 2028 is not.
        B.Zeitraum(Datum(2027, 8, 1), Datum(2028, 7, 31));
        TZETSchluesselverzeichnis* codes = Plan()->Verzeichnisse()->Kalendereintragkategorien();
        Ferien = plantests::AddSchluessel<TZETKalendereintragKategorie>(codes, QStringLiteral("Ferien"));
        Feiertag = plantests::AddSchluessel<TZETKalendereintragKategorie>(codes, QStringLiteral("Feiertag"));
        Konferenz = plantests::AddSchluessel<TZETKalendereintragKategorie>(codes, QStringLiteral("Konferenz"));
        K5a = B.Klasse(QStringLiteral("5a"));
    }
    TZETKalenderEintragList* Eintraege() const { return Plan()->Kalender()->Eintraege(); }
    QString File(const char* AName) const { return Dir.filePath(QLatin1String(AName)); }
    // A failed ASSERT in here leaves only this helper, not the calling test, which goes on with
    // the failure recorded.
    void Write(const char* AName, const QByteArray& AData) const
    {
        // The file object closes at the end of this function, so the data is on disk before an
        // import opens the same path. Opening for writing replaces earlier content.
        QFile f(File(AName));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(AData);
    }
    // Returns the first entry with exactly this title, or nullptr. Tests that use it give their
    // entries distinct titles, since a later duplicate would never be found.
    TZETKalendereintrag* Find(const QString& AnAnzeige) const
    {
        for (int32_t i = 0; i < Eintraege()->Count(); ++i)
            if (Eintraege()->GetItem(i)->Anzeige() == AnAnzeige)
                return Eintraege()->GetItem(i);
        return nullptr;
    }
};

// Wraps the given lines in a minimal calendar and ends each with CR LF, the line ending iCalendar
// prescribes. Callers supply complete components, from BEGIN to END.
QByteArray CalendarText(std::initializer_list<const char*> ALines)
{
    QByteArray out("BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Test//DE\r\n");
    for (const char* l : ALines)
        out += QByteArray(l) + "\r\n";
    return out + "END:VCALENDAR\r\n";
}


TEST_F(uICalendarExchange, ExportThenImportKeepsTheMappedFields)
{
    // Comma and semicolon are separators in iCalendar text and must be escaped there; finding the
    // entry by this same title after the import proves that they survive.
    TZETKalendereintrag* konferenz = B.Kalendereintrag(QStringLiteral("Zeugniskonferenz, 5a; Teil 1"),
                                                       DatumUhr(2027, 9, 9, 14, 0), DatumUhr(2027, 9, 9, 16, 30),
                                                       false, false);
    konferenz->SetKategorie(Konferenz);
    konferenz->SetKlasse(K5a);
    konferenz->SetAdresse({QStringLiteral("Raum 101"), QStringLiteral("Haus B")});
    konferenz->SetBeschreibung({QStringLiteral("Tagesordnung"), QStringLiteral("1. Noten")});
    // The helper is given the last day off, 30 October, while the entry comes back with 31 October
    // as its end: an all-day end is the day after the last day. The entry Wandertag below passes
    // that following day itself.
    TZETKalendereintrag* ferien = B.Ferien(QStringLiteral("Herbstferien"), Datum(2027, 10, 18), Datum(2027, 10, 30));
    ferien->SetKategorie(Ferien);
    TZETKalendereintrag* tag = B.Kalendereintrag(QStringLiteral("Wandertag"), Datum(2027, 9, 24), Datum(2027, 9, 25),
                                                 true, false);
    // Copied before the list is cleared, so the later comparison does not need the old entry
    // pointer.
    const TMarletGuid konferenzId = konferenz->ID();
    ASSERT_TRUE(ExportKalendereintraege(Eintraege(), File("plan.ics")));

    // The file is valid for another reader too.
    QFile file(File("plan.ics"));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    // libical parses the file independently of the import code. It can return a component even for
    // partly bad input, hence the separate error count below.
    icalcomponent* root = icalparser_parse_string(bytes.constData());
    ASSERT_TRUE(root);
    EXPECT_EQ(icalcomponent_count_errors(root), 0);
    EXPECT_EQ(icalcomponent_count_components(root, ICAL_VEVENT_COMPONENT), 3);
    // The parsed tree belongs to the caller, and freeing the root frees the events in it.
    icalcomponent_free(root);

    // With the list empty, the three events can only count as new; otherwise they would meet their
    // own entries and count as updates.
    Eintraege()->Clear();
    TICalImportErgebnis result;
    EXPECT_EQ(ImportKalendereintraege(Eintraege(), File("plan.ics"), QStringLiteral("UTF8"), &result), 3);
    EXPECT_EQ(result.Neu, 3);
    ASSERT_EQ(Eintraege()->Count(), 3);
    TZETKalendereintrag* k = Find(QStringLiteral("Zeugniskonferenz, 5a; Teil 1"));
    ASSERT_TRUE(k);
    EXPECT_EQ(k->ID(), konferenzId);
    EXPECT_EQ(k->Start(), DatumUhr(2027, 9, 9, 14, 0));
    EXPECT_EQ(k->Ende(), DatumUhr(2027, 9, 9, 16, 30));
    EXPECT_FALSE(k->Ganztaegig());
    EXPECT_FALSE(k->Unterrichtsfrei());
    EXPECT_EQ(k->Kategorie(), Konferenz);
    EXPECT_EQ(k->Klasse(), K5a);
    // Only the first line of the address is the event's place.
    EXPECT_EQ(k->Adresse(), QStringList{QStringLiteral("Raum 101")});
    EXPECT_EQ(k->Beschreibung(), QStringList({QStringLiteral("Tagesordnung"), QStringLiteral("1. Noten")}));
    TZETKalendereintrag* f = Find(QStringLiteral("Herbstferien"));
    ASSERT_TRUE(f);
    EXPECT_EQ(f->Start(), Datum(2027, 10, 18));
    EXPECT_EQ(f->Ende(), Datum(2027, 10, 31));
    EXPECT_TRUE(f->Ganztaegig());
    EXPECT_TRUE(f->Unterrichtsfrei());
    EXPECT_EQ(f->Kategorie(), Ferien);
    TZETKalendereintrag* w = Find(QStringLiteral("Wandertag"));
    ASSERT_TRUE(w);
    EXPECT_TRUE(w->Ganztaegig());
    EXPECT_EQ(w->Ende(), Datum(2027, 9, 25));
    (void)tag;

    // A second import finds every entry by its UID and adds none.
    k->SetAnzeige(QStringLiteral("geändert"));
    // The return value counts new entries only, so it is 0 although three were updated. The same
    // result object is passed again and Neu drops from 3 to 0: the counts are set afresh, not
    // added up.
    EXPECT_EQ(ImportKalendereintraege(Eintraege(), File("plan.ics"), QStringLiteral("UTF8"), &result), 0);
    EXPECT_EQ(result.Neu, 0);
    EXPECT_EQ(result.Aktualisiert, 3);
    EXPECT_EQ(Eintraege()->Count(), 3);
    // Read through the pointer found before the second import: the entry is updated in place, and
    // the file's title replaces the changed one.
    EXPECT_EQ(k->Anzeige(), QStringLiteral("Zeugniskonferenz, 5a; Teil 1"));
}

TEST_F(uICalendarExchange, HolidayFilesArriveAsLessonFreeDays)
{
    TICalImportErgebnis result;
    EXPECT_EQ(ImportKalendereintraege(Eintraege(), Ical("holidays.ics"), QStringLiteral("UTF8"), &result), 3);
    TZETKalendereintrag* herbst = Find(QStringLiteral("Herbstferien"));
    ASSERT_TRUE(herbst);
    EXPECT_TRUE(herbst->Unterrichtsfrei());
    EXPECT_EQ(herbst->Kategorie(), Ferien);
    EXPECT_TRUE(herbst->Ganztaegig());
    EXPECT_EQ(herbst->Ende(), Datum(2027, 10, 31));
    TZETKalendereintrag* einheit = Find(QStringLiteral("Tag der Deutschen Einheit"));
    ASSERT_TRUE(einheit);
    EXPECT_TRUE(einheit->Unterrichtsfrei());
    EXPECT_EQ(einheit->Kategorie(), Feiertag);
    // A one-day holiday written with equal start and end is a whole day.
    TZETKalendereintrag* bruecke = Find(QStringLiteral("Brückentag"));
    ASSERT_TRUE(bruecke);
    EXPECT_TRUE(bruecke->Unterrichtsfrei());
    // Being free of lessons does not depend on a category: this day has none and is still
    // lesson-free.
    EXPECT_EQ(bruecke->Kategorie(), nullptr);
    EXPECT_EQ(bruecke->Start(), Datum(2027, 11, 1));
    // The file gives 1 November as start and end; the end is moved to 2 November, as an empty span
    // would cover no day.
    EXPECT_EQ(bruecke->Ende(), Datum(2027, 11, 2));

    // Other programs' UIDs are no GUIDs: their events still meet the same
    // entries on the next import.
    EXPECT_EQ(ImportKalendereintraege(Eintraege(), Ical("holidays.ics"), QStringLiteral("UTF8"), &result), 0);
    EXPECT_EQ(result.Aktualisiert, 3);
    EXPECT_EQ(Eintraege()->Count(), 3);
}

TEST_F(uICalendarExchange, RangeCategoriesAndClasses)
{
    Write("mixed.ics",
          CalendarText({// Ends before the range starts: not imported, not counted.
               "BEGIN:VEVENT", "UID:a", "DTSTART:20270720T080000", "DTEND:20270720T090000", "SUMMARY:vorher",
               "END:VEVENT",
               // Starts on the day after the range's last day: outside.
               "BEGIN:VEVENT", "UID:b", "DTSTART;VALUE=DATE:20280801", "SUMMARY:danach", "END:VEVENT",
               // Starts before the range and ends in it: taken.
               "BEGIN:VEVENT", "UID:c", "DTSTART;VALUE=DATE:20270725", "DTEND;VALUE=DATE:20270805",
               "SUMMARY:Sommerferien", "CATEGORIES:School", "END:VEVENT",
               // The last day of the range.
               "BEGIN:VEVENT", "UID:d", "DTSTART:20280731T100000", "DTEND:20280731T110000", "SUMMARY:letzter Tag",
               "CATEGORIES:Konferenz", "CLASS:{00000000-0000-0000-0000-000000000000}", "END:VEVENT",
               // A category the plan lacks; a CLASS that is no GUID.
               "BEGIN:VEVENT", "UID:e", "DTSTART:20270910T080000", "DTEND:20270910T093000", "SUMMARY:Sport",
               "CATEGORIES:Sportfest", "CLASS:PUBLIC", "END:VEVENT",
               // Midnight to midnight two days later: all-day over two days.
               "BEGIN:VEVENT", "UID:f", "DTSTART:20270913T000000", "DTEND:20270915T000000", "SUMMARY:Fahrt",
               "END:VEVENT",
               // A task is not imported.
               "BEGIN:VTODO", "UID:g", "DTSTART:20270913T000000", "SUMMARY:Aufgabe", "END:VTODO"}));
    TICalImportErgebnis result;
    // Of the seven components, c, d, e and f are new and a and b lie outside, which leaves the
    // task g as the one skipped. In the file d, of July 2028, stands before e and f, of September
    // 2027, so the order check further down passes only if the import sorts.
    EXPECT_EQ(ImportKalendereintraege(Eintraege(), File("mixed.ics"), QString(), &result), 4);
    EXPECT_EQ(result.Ausserhalb, 2);
    EXPECT_EQ(result.Uebersprungen, 1);
    EXPECT_FALSE(Find(QStringLiteral("vorher")));
    EXPECT_FALSE(Find(QStringLiteral("danach")));
    ASSERT_TRUE(Find(QStringLiteral("Sommerferien")));
    // The plan has no category named School; the import maps that name to Ferien.
    EXPECT_EQ(Find(QStringLiteral("Sommerferien"))->Kategorie(), Ferien);
    ASSERT_TRUE(Find(QStringLiteral("letzter Tag")));
    EXPECT_EQ(Find(QStringLiteral("letzter Tag"))->Kategorie(), Konferenz);
    EXPECT_FALSE(Find(QStringLiteral("letzter Tag"))->Unterrichtsfrei());
    EXPECT_EQ(Find(QStringLiteral("letzter Tag"))->Klasse(), nullptr);
    ASSERT_TRUE(Find(QStringLiteral("Sport")));
    // An unknown category costs the event only its category, not its place in the import.
    EXPECT_EQ(Find(QStringLiteral("Sport"))->Kategorie(), nullptr);
    EXPECT_EQ(Find(QStringLiteral("Sport"))->Klasse(), nullptr);
    TZETKalendereintrag* fahrt = Find(QStringLiteral("Fahrt"));
    ASSERT_TRUE(fahrt);
    EXPECT_TRUE(fahrt->Ganztaegig());
    // The end is exclusive here too: midnight on 15 September means the 13th and 14th are covered.
    EXPECT_EQ(fahrt->Ende(), Datum(2027, 9, 15));
    // The list is sorted again.
    for (int32_t i = 1; i < Eintraege()->Count(); ++i)
        EXPECT_LE(Eintraege()->GetItem(i - 1)->Start(), Eintraege()->GetItem(i)->Start());

    // The class GUID, in our property or (older files) in CLASS.
    const QByteArray id = K5a->IDAsString().toLatin1();
    // The list passed on holds bare pointers into temporary byte arrays. These live until the end
    // of the whole statement, so the text has to be built within it.
    Write("class.ics", CalendarText({"BEGIN:VEVENT", "UID:h", "DTSTART:20270920T080000", "SUMMARY:neu",
                            ("X-TESMAR-CLASS:" + id).constData(), "END:VEVENT", "BEGIN:VEVENT", "UID:i",
                            "DTSTART:20270921T080000", "SUMMARY:alt", ("CLASS:" + id).constData(), "END:VEVENT"}));
    // Neither event has a DTEND, yet both are imported. The result argument may be left out.
    EXPECT_EQ(ImportKalendereintraege(Eintraege(), File("class.ics"), QString()), 2);
    EXPECT_EQ(Find(QStringLiteral("neu"))->Klasse(), K5a);
    EXPECT_EQ(Find(QStringLiteral("alt"))->Klasse(), K5a);
}

TEST_F(uICalendarExchange, DamagedEventsAreSkippedAndTheRestImported)
{
    TICalImportErgebnis result;
    EXPECT_EQ(ImportKalendereintraege(Eintraege(), Ical("damaged.ics"), QStringLiteral("UTF8"), &result), 2);
    EXPECT_EQ(result.Uebersprungen, 3);
    EXPECT_TRUE(Find(QStringLiteral("Erster")));
    EXPECT_TRUE(Find(QStringLiteral("Zweiter")));
    // The comparison is exact, including the line break and the zero for updated entries, so a
    // change of wording has to be made here too.
    EXPECT_EQ(ICalImportErgebnisText(result),
              QStringLiteral("2 Einträge neu, 0 aktualisiert.\n"
                             "3 Einträge konnten nicht gelesen werden und wurden übersprungen."));
    // Not a calendar: the error, and the list as it was.
    Write("kaputt.ics", "<html></html>\r\n");
    // Unreadable content raises an error, whereas the missing file below just yields 0.
    EXPECT_THROW(ImportKalendereintraege(Eintraege(), File("kaputt.ics"), QString()), EMarletICalendarError);
    EXPECT_EQ(Eintraege()->Count(), 2);
    // A file that does not exist imports nothing.
    EXPECT_EQ(ImportKalendereintraege(Eintraege(), File("fehlt.ics"), QString()), 0);
}

TEST_F(uICalendarExchange, ExportOfNothingLeavesTheFileAlone)
{
    Write("alt.ics", "alt");
    // No entry has been added, so the export returns false, and it must find that out before
    // opening the target for writing, which would empty the file.
    EXPECT_FALSE(ExportKalendereintraege(Eintraege(), File("alt.ics")));
    QFile f(File("alt.ics"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), QByteArray("alt"));
}

using calendartest::TDetailOptions;

// The whole calendar: the plan's entries and those of the visible, loaded
// additional calendars.
TEST(uICalendarExchangeKalender, ExportKalenderTakesTheVisibleAdditionalCalendars)
{
    plantests::TPlanBuilder b(GetPlan());
    b.Zeitraum(Datum(2027, 8, 1), Datum(2028, 7, 31));
    b.Kalendereintrag(QStringLiteral("Plan"), DatumUhr(2027, 9, 1, 8, 0), DatumUhr(2027, 9, 1, 9, 0), false, false);
    TMarletDataPtr<TZETDetailkalenderListe> details(NewDataList<TZETDetailkalenderListe>(nullptr, true));
    TDetailOptions options;
    options.List = details.get();
    // Registers a pointer to a local object, so it has to be withdrawn before the test returns.
    platform::SetPlanOptions(&options);
    const char* titles[] = {"sichtbar", "verborgen"};
    for (const char* title : titles) {
        auto* detail = NewDataObject<TZETDetailkalender>();
        detail->SetTitel(QString::fromLatin1(title));
        details->AddItem(detail);
        // Only the first of the two calendars becomes visible; its entry and the hidden one differ
        // in nothing but the title.
        detail->SetVisible(QLatin1String(title) == QLatin1String("sichtbar"));
        TZETKalenderEintragList* list = detail->Zusatzkalender()->Eintraege();
        auto* entry = NewDataObject<TZETKalendereintrag>(list);
        entry->SetAnzeige(QString::fromLatin1(title));
        entry->SetStart(DatumUhr(2027, 9, 2, 8, 0));
        entry->SetEnde(DatumUhr(2027, 9, 2, 9, 0));
        list->Add(entry);
    }
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("alle.ics"));
    EXPECT_TRUE(ExportKalender(path));
    TMarletICalendar cal(path);
    // Three entries exist, one in the plan and one in each additional calendar; the hidden
    // calendar's is left out.
    ASSERT_EQ(cal.Events()->GetCount(), 2);
    EXPECT_EQ(cal.Events()->GetItem(0)->Summary, QStringLiteral("Plan"));
    EXPECT_EQ(cal.Events()->GetItem(1)->Summary, QStringLiteral("sichtbar"));
    platform::SetPlanOptions(nullptr);
    // Removing shortens the list, so the loop takes the first item until none is left.
    while (details->Count() > 0)
        details->RemoveItem(details->GetItem(0));
    // The plan is shared by the whole program; without this the range and the entry would reach
    // tests that run later.
    GetPlan()->Clear();
}

} // namespace tuICalendarExchange_
