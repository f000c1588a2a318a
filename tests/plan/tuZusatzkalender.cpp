/*
 * Checks the calendar search: which entry occupies a time span for a participant, which days are
 * free for the whole school, and how additional calendars are loaded, saved and listed. The
 * fixture holds one plan and a list of configured calendars, and installs that list as the global
 * plan options, so the searches reach additional calendars without receiving them as arguments.
 * Tests place entries with AddEntry and then compare the pointer a search returns with the entry
 * expected. The options must be withdrawn before the fixture goes, because the global pointer
 * refers to one of its members.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <type_traits>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletIO.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "plan/uZusatzkalender.h"
#include "tests/support/TestSupport.h"

namespace tuZusatzkalender_ {

namespace {

// Reduces a moment to day and time within one fixed month, so spans read as weekday arithmetic:
// At(14, 8, 30) is Monday 08:30, and At(15) is the midnight that ends Monday.
double At(int Day, int Hour = 0, int Minute = 0)
{
    // September 2026: the 13th is a Sunday, the 14th a Monday.
    return platform::EncodeDateTime(2026, 9, Day, Hour, Minute, 0, 0);
}

// The options as the shell will offer them: a list of configured calendars.
class TTestOptions : public platform::TPlanOptions
{
public:
    // Detailkalender() hands out the bare pointer, so whoever got it through the options may use
    // it only while this object lives.
    TMarletDataPtr<TZETDetailkalenderListe> List{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    TZETDetailkalenderListe* Detailkalender() const override { return List.get(); }
};

// GoogleTest builds a new fixture for each test, so plan and options start afresh. Global state
// does not, which is why TearDown has to undo what SetUp and the tests did to it.
struct TSearchFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
    TTestOptions Options;

    void SetUp() override { platform::SetPlanOptions(&Options); }
    // Unhooks the options first, so that the global pointer no longer leads to the list while it
    // is being emptied. Emptying matters beyond this fixture: removing a configured calendar also
    // takes its additional calendar out of the list from GetZusatzkalenderListe.
    void TearDown() override
    {
        platform::SetPlanOptions(nullptr);
        // Taking the first item each time needs no index that would shift as the list shrinks.
        while (Options.List->Count() > 0)
            Options.List->RemoveItem(Options.List->GetItem(0));
    }

    // T appears only in the return type and has to be named by the caller, while L follows from
    // the argument. The code stays empty for tasks and participants, which the tests identify by
    // other means.
    template <class T, class L>
    static T* Add(L* AList, const QString& ACode = QString())
    {
        return plantests::AddTo<T>(AList, ACode);
    }
    // A null AMember leaves the entry without participants, which the whole-school check depends
    // on. Tests keep the returned pointer and compare search results with it, so identity decides,
    // not equal content.
    static TZETKalendereintrag* AddEntry(TZETKalenderEintragList* AList, double AStart, double AEnd,
                                         TZETDataObject* AMember = nullptr, bool AllDay = false)
    {
        // Timed before it joins the list, which may keep its entries sorted.
        auto* entry = NewDataObject<TZETKalendereintrag>(AList);
        entry->SetStart(AStart);
        entry->SetEnde(AEnd);
        AList->Add(entry);
        entry->SetGanztaegig(AllDay);
        if (AMember) {
            // Each participant made here gets the same name. A search that tells two teachers
            // apart must therefore go by the data object set below, not by the name.
            auto* member = Add<TZETTeilnehmer>(entry->Teilnehmer());
            member->SetName(QStringLiteral("Teilnehmer"));
            member->SetDataObject(AMember);
        }
        return entry;
    }
    // The item joins the options list before its additional calendar is asked for. The pointer
    // returned is the same object that GetZusatzkalenderListe then holds as its last element.
    TZETZusatzkalender* AddAdditionalCalendar()
    {
        auto* item = NewDataObject<TZETDetailkalender>(Options.List.get());
        Options.List->AddItem(item);
        return item->Zusatzkalender();
    }
};

} // namespace

using uZusatzkalender = TSearchFixture;

// No participant is passed to the search, so time alone decides. Timed entries and all-day entries
// follow different overlap rules and get a table each.
TEST_F(uZusatzkalender, EntriesBlockSpansByTheirOverlap)
{
    TZETKalenderEintragList* entries = Plan->Kalender()->Eintraege();
    TZETKalendereintrag* timed = AddEntry(entries, At(14, 8), At(14, 9));
    struct TCase
    {
        const char* What;
        double Start, End;
        bool Blocks;
    };
    // The entry runs from 08:00 to 09:00 with its end excluded. 07:00-08:01 overlaps by one minute
    // and blocks, while 09:00-10:00 shares only the boundary. An empty span acts as a point: 08:00
    // lies inside the entry, 09:00 no longer does.
    const std::vector<TCase> timedCases = {
        {"08:30-10:00", At(14, 8, 30), At(14, 10), true},
        {"07:00-08:01", At(14, 7), At(14, 8, 1), true},
        {"09:00-10:00 only touches", At(14, 9), At(14, 10), false},
        {"07:00-08:00 only touches", At(14, 7), At(14, 8), false},
        {"an empty span at the start", At(14, 8), At(14, 8), true},
        {"an empty span at the end", At(14, 9), At(14, 9), false},
    };
    for (const TCase& c : timedCases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FindKalendereintragInListe(nullptr, entries, nullptr, c.Start, c.End), c.Blocks ? timed : nullptr);
    }

    // The timed entry has to go before the second table. A span such as Sunday 20:00 to Tuesday
    // 0:00 would overlap it too, and the search could return it instead of the all-day one.
    entries->Clear();
    // An all-day Monday: its end is the moment after the day.
    TZETKalendereintrag* monday = AddEntry(entries, At(14), At(15), nullptr, true);
    // A span that starts on Monday blocks. One that starts earlier blocks only if its end, taken
    // back by one day, reaches Monday: Tuesday 0:00 becomes Monday 0:00 and blocks, but Monday
    // 0:30 becomes Sunday 0:30 and does not, although half an hour lies on Monday.
    const std::vector<TCase> allDayCases = {
        {"Monday 10:00-11:00", At(14, 10), At(14, 11), true},
        {"Sunday 20:00-Tuesday 0:00", At(13, 20), At(15), true},
        {"Monday 23:00-Tuesday 1:00", At(14, 23), At(15, 1), true},
        {"Sunday 10:00-Monday 0:00", At(13, 10), At(14), false},
        {"Sunday 20:00-Monday 0:30, whose end a day back is Sunday", At(13, 20), At(14, 0, 30), false},
        {"Tuesday 0:00-8:00", At(15), At(15, 8), false},
    };
    for (const TCase& c : allDayCases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(FindKalendereintragInListe(nullptr, entries, nullptr, c.Start, c.End), c.Blocks ? monday : nullptr);
    }
}

// All three entries overlap 08:00 to 09:00, and those to be skipped start before the one expected:
// 07:45 lesson-free, 08:00 foreign, 08:15 own. As the search returns the first fit, a filter that
// failed would show up as a wrong pointer.
TEST_F(uZusatzkalender, OnlyParticipatedEntriesThatAreNotLessonFreeBlock)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* other = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ABE"));
    TZETKalenderEintragList* entries = Plan->Kalender()->Eintraege();
    // The plan keeps its entries sorted by start.
    TZETKalendereintrag* free = AddEntry(entries, At(14, 7, 45), At(14, 9), teacher);
    // The teacher takes part in this entry and its time fits, so this flag alone keeps it from
    // blocking.
    free->SetUnterrichtsfrei(true);
    TZETKalendereintrag* foreign = AddEntry(entries, At(14, 8), At(14, 9), other);
    TZETKalendereintrag* own = AddEntry(entries, At(14, 8, 15), At(14, 9), teacher);

    // The lesson-free entry never blocks, the other teacher's not the teacher.
    EXPECT_EQ(FindKalendereintrag(teacher, nullptr, At(14, 8), At(14, 9)), own);
    // The entry being edited does not block itself.
    EXPECT_EQ(FindKalendereintrag(teacher, own, At(14, 8), At(14, 9)), nullptr);
    // With own excluded, the teacher has only the lesson-free entry left, so the yes/no form must
    // agree with the null result above.
    EXPECT_FALSE(HatKalendereintrag(teacher, own, At(14, 8), At(14, 9)));
    EXPECT_TRUE(HatKalendereintrag(other, nullptr, At(14, 8), At(14, 9)));
    // Without an object every overlapping entry that is not lesson-free blocks.
    EXPECT_EQ(FindKalendereintragInListe(nullptr, entries, nullptr, At(14, 8), At(14, 9)), foreign);
    // Without an object there is no plan to search.
    EXPECT_EQ(FindKalendereintrag(nullptr, nullptr, At(14, 8), At(14, 9)), nullptr);
    // A null list is allowed and simply yields no entry, even for an existing teacher.
    EXPECT_EQ(FindKalendereintragInListe(teacher, nullptr, nullptr, At(14, 8), At(14, 9)), nullptr);
}

// The search stops at the first hit, so the order of the calendars decides the answer. Passing
// inPlan as the entry to ignore is how the test gets past the plan's own calendar.
TEST_F(uZusatzkalender, ThePlanCalendarComesBeforeTheAdditionalCalendars)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    TZETKalendereintrag* inPlan = AddEntry(Plan->Kalender()->Eintraege(), At(14, 8), At(14, 9), teacher);
    // A configured calendar that is not loaded is passed over.
    auto* unloaded = NewDataObject<TZETDetailkalender>(Options.List.get());
    // Placed ahead of the two loaded calendars, so the search has to get beyond this item before
    // it can find anything in them.
    Options.List->Add(unloaded);
    TZETZusatzkalender* first = AddAdditionalCalendar();
    TZETZusatzkalender* second = AddAdditionalCalendar();
    // Tasks are never searched.
    auto* task = Add<TZETAufgabe>(first->Aufgaben());
    // The task has the same span and the same teacher as a blocking entry and sits in the calendar
    // searched before second. Only its being a task keeps it out of the results.
    task->SetStart(At(14, 8));
    task->SetEnde(At(14, 9));
    auto* taskMember = Add<TZETTeilnehmer>(task->Teilnehmer());
    taskMember->SetName(QStringLiteral("MUE"));
    taskMember->SetDataObject(teacher);
    TZETKalendereintrag* inSecond = AddEntry(second->Eintraege(), At(14, 8, 30), At(14, 10), teacher);

    EXPECT_EQ(FindKalendereintrag(teacher, nullptr, At(14, 8), At(14, 9)), inPlan);
    EXPECT_EQ(FindKalendereintrag(teacher, inPlan, At(14, 8), At(14, 9)), inSecond);
    // The entry in the second calendar begins at 08:30, after this span has ended at 08:15. The
    // plan's entry would overlap, but this function looks only at additional calendars.
    EXPECT_EQ(FindZusatzKalendereintrag(teacher, nullptr, At(14, 8), At(14, 8, 15)), nullptr);
    // Overlaps the same span as inSecond, but its calendar stands earlier in the options list and
    // therefore wins.
    TZETKalendereintrag* inFirst = AddEntry(first->Eintraege(), At(14, 8), At(14, 9), teacher);
    EXPECT_EQ(FindZusatzKalendereintrag(teacher, nullptr, At(14, 8), At(14, 9)), inFirst);

    // Without options only the plan calendar counts.
    platform::SetPlanOptions(nullptr);
    // Both additional entries still exist and still overlap. They are reachable only through the
    // options, so ignoring inPlan now leaves nothing.
    EXPECT_EQ(FindKalendereintrag(teacher, inPlan, At(14, 8), At(14, 9)), nullptr);
}

// A day counts as free only through an entry that is all-day, marked lesson-free and without
// participants, in the plan's own calendar. The entries that must not count each miss exactly one
// of these conditions.
TEST_F(uZusatzkalender, LessonFreeDaysOfTheWholeSchool)
{
    auto* klass = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    EXPECT_FALSE(IstUnterrichtsfreierTag(Plan.get(), At(14, 10)));
    TZETKalenderEintragList* entries = Plan->Kalender()->Eintraege();
    // Monday and Tuesday off for everybody.
    AddEntry(entries, At(14), At(16), nullptr, true)->SetUnterrichtsfrei(true);
    // Thursday off for one class only, Friday lesson-free but timed.
    AddEntry(entries, At(17), At(18), klass, true)->SetUnterrichtsfrei(true);
    // AllDay keeps its default of false here, so Friday stays a school day even at 09:00, in the
    // middle of the free span.
    AddEntry(entries, At(18, 8), At(18, 12))->SetUnterrichtsfrei(true);
    // A day off stored with its end on its start counts for its start day.
    AddEntry(entries, At(21), At(21), nullptr, true)->SetUnterrichtsfrei(true);
    // An additional calendar is not consulted.
    TZETZusatzkalender* extra = AddAdditionalCalendar();
    AddEntry(extra->Eintraege(), At(22), At(23), nullptr, true)->SetUnterrichtsfrei(true);

    struct TCase
    {
        const char* What;
        double Date;
        bool Free;
    };
    // The dates may carry a time of day: Tuesday 15:00 is found through the entry running from the
    // 14th to the 16th. That entry's end is excluded, so Wednesday 0:00 is not free.
    const std::vector<TCase> cases = {
        {"Sunday", At(13, 12), false},      {"Monday", At(14), true},
        {"Tuesday afternoon", At(15, 15), true}, {"Wednesday", At(16), false},
        {"Thursday, one class", At(17, 10), false}, {"Friday, timed", At(18, 9), false},
        {"the day stored without length", At(21, 9), true}, {"the additional calendar's day", At(22, 9), false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        EXPECT_EQ(IstUnterrichtsfreierTag(Plan.get(), c.Date), c.Free);
    }
    // A null plan has no free days and must not be dereferenced.
    EXPECT_FALSE(IstUnterrichtsfreierTag(nullptr, At(14)));
}

// Loads a sample file, saves a copy and reads that into a second object, so whatever writing or
// reading drops shows up as a difference between the two.
TEST_F(uZusatzkalender, AdditionalCalendarFilesLoadAndRoundTrip)
{
    TMarletDataPtr<TZETZusatzkalender> calendar(NewDataObject<TZETZusatzkalender>());
    calendar->LoadFromFile(testsupport::DataPath(QStringLiteral("plans/calendar/additional.xml")));
    // The counts are asserted rather than expected because the lines after them use the items
    // directly, and a short list must end the test first.
    ASSERT_EQ(calendar->Aufgaben()->Count(), 1);
    ASSERT_EQ(calendar->Eintraege()->Count(), 2);
    EXPECT_EQ(calendar->Aufgaben()->GetItem(0)->Anzeige(), QStringLiteral("Ausflug planen"));
    TZETKalendereintrag* entry = calendar->Eintraege()->GetItem(0);
    EXPECT_EQ(entry->Anzeige(), QStringLiteral("Sportfest"));
    // Outside a plan the description is a list of lines.
    EXPECT_EQ(entry->Beschreibung(), (QStringList{QStringLiteral("Sportplatz"), QStringLiteral("bei Regen Halle")}));
    EXPECT_EQ(entry->Teilnehmer()->GetItem(0)->Email(), QStringLiteral("info@verein.example"));
    EXPECT_EQ(entry->Kalender(), calendar.get());
    EXPECT_TRUE(calendar->Eintraege()->GetItem(1)->Unterrichtsfrei());

    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString file = dir.filePath(QStringLiteral("kopie.xml"));
    calendar->SaveToFile(file);
    QFile saved(file);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray xml = saved.readAll();
    ASSERT_LT(xml.indexOf("<Tasks>"), xml.indexOf("<Entries>"));

    TMarletDataPtr<TZETZusatzkalender> again(NewDataObject<TZETZusatzkalender>());
    again->LoadFromFile(file);
    ASSERT_EQ(again->Eintraege()->Count(), 2);
    EXPECT_EQ(again->Eintraege()->GetItem(0)->Beschreibung(), entry->Beschreibung());
    // The two calendars are separate objects, so equal IDs mean that the ID was written and read
    // back, not made anew on loading.
    EXPECT_EQ(again->Aufgaben()->GetItem(0)->ID(), calendar->Aufgaben()->GetItem(0)->ID());

    // Clearing empties both lists; an empty calendar writes neither.
    again->Clear();
    EXPECT_EQ(again->Eintraege()->Count(), 0);
    EXPECT_EQ(again->Aufgaben()->Count(), 0);
    TMarletMemoryStream stream;
    again->SaveToXMLStream(stream);
    EXPECT_FALSE(stream.ToByteArray().contains("<Entries>"));
}

// A load that fails must change nothing: the entries read before and the remembered file name both
// stay.
TEST_F(uZusatzkalender, ADamagedFileFailsAndKeepsTheLoadedCalendar)
{
    TMarletDataPtr<TZETZusatzkalender> calendar(NewDataObject<TZETZusatzkalender>());
    const QString good = testsupport::DataPath(QStringLiteral("plans/calendar/additional.xml"));
    calendar->LoadFromFile(good);
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString broken = dir.filePath(QStringLiteral("kaputt.xml"));
    QFile out(broken);
    ASSERT_TRUE(out.open(QIODevice::WriteOnly));
    // The text is well-formed XML, so the failure has to come from its content: the list of
    // entries holds items of the classes Task and Room.
    out.write("<?xml version=\"1.0\"?>\n<Storage><Entries><Items>"
              "<Item Class=\"Task\" ID=\"{00000000-0000-0000-0000-000000000071}\"><Duration>0</Duration></Item>"
              "<Item Class=\"Room\" ID=\"{00000000-0000-0000-0000-000000000072}\"><Code>R</Code></Item>"
              "</Items></Entries></Storage>\n");
    // Closing writes out what QFile still buffers. Without it the loader could meet an empty or
    // partial file and fail for another reason.
    out.close();
    EXPECT_THROW(calendar->LoadFromFile(broken), EMarletException);
    EXPECT_EQ(calendar->Eintraege()->Count(), 2);
    EXPECT_EQ(calendar->FileName(), good);
}

// The list under test lives outside the fixture and may already hold calendars, so counts and
// positions are taken relative to its size at the start.
TEST_F(uZusatzkalender, TheCalendarListFollowsTheConfiguredCalendars)
{
    TZETZusatzkalenderListe* calendars = GetZusatzkalenderListe();
    ASSERT_NE(calendars, nullptr);
    const int32_t before = calendars->Count();
    TZETZusatzkalender* calendar = AddAdditionalCalendar();
    ASSERT_EQ(calendars->Count(), before + 1);
    EXPECT_EQ(calendars->GetItem(before), calendar);
    // Only the configured item is removed here, and the other list must shrink by itself. The
    // calendar pointer is not used after this point.
    Options.List->RemoveItem(Options.List->GetItem(0));
    EXPECT_EQ(calendars->Count(), before);
    EXPECT_EQ(Options.List->Count(), 0);

    // An owning list frees every calendar it still holds.
    auto* own = new TZETZusatzkalenderListe(true);
    // One calendar goes in empty and the other with an entry, so that freeing also covers a
    // calendar with contents.
    own->Add(NewDataObject<TZETZusatzkalender>());
    TZETZusatzkalender* loaded = NewDataObject<TZETZusatzkalender>();
    AddEntry(loaded->Eintraege(), At(14, 8), At(14, 9));
    own->Add(loaded);
    EXPECT_EQ(own->Count(), 2);
    // The deletion is itself the check. No expectation follows, so an ownership error would show
    // only as a crash or in a memory checker.
    delete own;
}

// Needs neither a plan nor global options and so does without the fixture. A new item starts
// visible but not enabled.
TEST(uDetailkalender, TheConfiguredCalendarStoresTitleAddressAndVisibility)
{
    TMarletDataPtr<TZETDetailkalenderListe> list(NewDataList<TZETDetailkalenderListe>(nullptr, true));
    auto* item = NewDataObject<TZETDetailkalender>(list.get());
    list->Add(item);
    EXPECT_TRUE(item->Visible());
    EXPECT_FALSE(item->Enabled());
    item->SetTitel(QStringLiteral("Ferien"));
    item->SetAdresse(QStringLiteral("/srv/kalender/ferien.xml"));
    // False differs from the default, so a copy that failed to take over the flag would still
    // report true.
    item->SetVisible(false);
    auto* copy = NewDataObject<TZETDetailkalender>(list.get());
    list->Add(copy);
    copy->Assign(item);
    EXPECT_EQ(copy->Titel(), QStringLiteral("Ferien"));
    EXPECT_EQ(copy->Adresse(), QStringLiteral("/srv/kalender/ferien.xml"));
    EXPECT_FALSE(copy->Visible());
}

} // namespace tuZusatzkalender_
