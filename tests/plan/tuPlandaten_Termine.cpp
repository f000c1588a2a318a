/*
 * Checks appointments and the supervisions and preferences stored beside them. An appointment has
 * a stored timing and an alternative one, and a switch on its plan decides which of the two the
 * getters report, while setters and files keep to the stored fields. Much of the code sets that
 * switch, reads the same appointment again and compares. Storage tests use a small storage class
 * instead of a plan, so that the XML holds little else. The remaining tests follow what the
 * removal of an appointment does to its lesson, teachers, assignments and changes.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace {

using plantests::SaveXml;
using plantests::LoadXml;
using plantests::SaveBin;
using plantests::LoadBin;

// A storage of its own that holds appointments, supervisions and
// preferences directly, so that their stored form is seen on its own.
class TTerminStore : public TZETDataStorage
{
    MARLET_DATA_CLASS(TTerminStore, TZETDataStorage, "TerminStore")
public:
    // The lists are null until InitProperties has run and belong to the store, which releases them
    // in FreeProperties.
    TZETTerminliste* Termine = nullptr;
    TZETAufsichtsliste* Aufsichten = nullptr;
    TZETAbstraktePraeferenzenliste* Praeferenzen = nullptr;

    // The base class is set up before the lists are created with this store as their owner. A list
    // added here also needs a line in FreeProperties, ReadProperties and WriteProperties.
    void InitProperties() override
    {
        TZETDataStorage::InitProperties();
        Termine = NewDataList<TZETTerminliste>(this, true);
        Aufsichten = NewDataList<TZETAufsichtsliste>(this, true);
        Praeferenzen = NewDataList<TZETAbstraktePraeferenzenliste>(this, true);
    }
    // Releases in the reverse order of InitProperties, the base class last, so that the lists go
    // while the storage that owns them is still intact.
    void FreeProperties() override
    {
        Release(Praeferenzen);
        Release(Aufsichten);
        Release(Termine);
        TZETDataStorage::FreeProperties();
    }
    // Element names and their order have to match WriteProperties, because the round-trip tests
    // feed the output of one into the other.
    void ReadProperties(TMarletDataObjectReader& AReader) override
    {
        TZETDataStorage::ReadProperties(AReader);
        AReader.ReadDataList(QStringLiteral("Times"), Termine);
        AReader.ReadDataList(QStringLiteral("Supervisions"), Aufsichten);
        AReader.ReadDataList(QStringLiteral("Preferences"), Praeferenzen);
    }
    void WriteProperties(TMarletDataObjectWriter& AWriter) override
    {
        TZETDataStorage::WriteProperties(AWriter);
        AWriter.WriteDataList(QStringLiteral("Times"), Termine);
        AWriter.WriteDataList(QStringLiteral("Supervisions"), Aufsichten);
        AWriter.WriteDataList(QStringLiteral("Preferences"), Praeferenzen);
    }

protected:
    // Instances come from NewDataObject, so the constructor is kept from direct use.
    TTerminStore() = default;
};

// The list is passed as owner on creation and then receives the item, both of which are needed for
// a complete member. The caller names T and gets L deduced; the returned pointer is a borrowed one
// that lives as long as the list keeps the item.
template <class T, class L>
T* AddTo(L* AList)
{
    T* item = NewDataObject<T>(AList);
    AList->Add(item);
    return item;
}

// Times are fractions of a day: 8 hours become 0.333 and 12 hours become 0.5.
TZETTime Hours(double AHours)
{
    return AHours / 24.0;
}

// Every test starts with an empty plan of its own, which takes all objects added to it along when
// it ends.
struct TTermineFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    TZETVeranstaltung* AddLesson() { return AddTo<TZETVeranstaltung>(Plan->Veranstaltungen()); }
    // Creates an appointment of 45 minutes, so a start of 8 gives an end of 8.75, which is 8:45.
    // The start is given in hours, not as a fraction of a day.
    TZETTermin* AddAppointment(TZETVeranstaltung* ALesson, TZETDay ADay, double AStart)
    {
        TZETTermin* t = AddTo<TZETTermin>(ALesson->Termine());
        t->SetWochentag(ADay);
        t->SetStart(Hours(AStart));
        // A start of 0 means unscheduled, and the end must then be 0 too instead of 0.75.
        t->SetEnde(AStart == 0 ? 0 : Hours(AStart + 0.75));
        return t;
    }
};

} // namespace

using uPlandaten_Termine = TTermineFixture;

TEST_F(uPlandaten_Termine, TheEffectiveTimingFollowsThePlansAlternativeTiming)
{
    // One appointment has no alternative timing and the other has both, Tuesday 9 to 9.75 and
    // Friday 11 to 11.75, so each state of the switch can be told from the values alone.
    TZETVeranstaltung* lesson = AddLesson();
    TZETTermin* plain = AddAppointment(lesson, TZETDay::zetMonday, 8);
    TZETTermin* moved = AddAppointment(lesson, TZETDay::zetTuesday, 9);
    moved->SetAltWochentag(TZETDay::zetFriday);
    moved->SetAltStart(Hours(11));
    moved->SetAltEnde(Hours(11.75));

    struct TCase
    {
        bool Alternative;
        TZETTermin* Appointment;
        TZETDay Day;
        double Start;
        double End;
    };
    const std::vector<TCase> cases = {
        {false, plain, TZETDay::zetMonday, 8, 8.75},
        {false, moved, TZETDay::zetTuesday, 9, 9.75},
        // An appointment without alternative timing reports no timing.
        {true, plain, TZETDay::zetNoDay, 0, 0},
        {true, moved, TZETDay::zetFriday, 11, 11.75},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(testing::Message() << "alternative " << c.Alternative << ", day " << int(c.Day));
        // The switch belongs to the plan and not to the appointment, and the getters follow it at
        // once, without any refresh of the appointments.
        Plan->SetAlternativeTiming(c.Alternative);
        EXPECT_EQ(c.Appointment->Wochentag(), c.Day);
        EXPECT_DOUBLE_EQ(c.Appointment->Start(), Hours(c.Start));
        EXPECT_DOUBLE_EQ(c.Appointment->Ende(), Hours(c.End));
    }

    // The setters and the stored flag always mean the stored timing.
    Plan->SetAlternativeTiming(true);
    // With the switch on, the new start of 10 goes into the stored field, so Start() still answers
    // 11 and only StoredStart() shows the change. Once the switch is off, Start() answers 10.
    moved->SetStart(Hours(10));
    EXPECT_DOUBLE_EQ(moved->Start(), Hours(11));
    EXPECT_DOUBLE_EQ(moved->StoredStart(), Hours(10));
    // The appointment reports no weekday in this mode but still counts as scheduled, because that
    // flag goes by the stored timing.
    EXPECT_TRUE(plain->Scheduled());
    Plan->SetAlternativeTiming(false);
    EXPECT_DOUBLE_EQ(moved->Start(), Hours(10));
}

TEST_F(uPlandaten_Termine, AltTimingNeedsAWeekdayAndADifference)
{
    TZETVeranstaltung* lesson = AddLesson();
    // The stored timing, Monday 8 to 8.75, is what the rows below are measured against.
    TZETTermin* t = AddAppointment(lesson, TZETDay::zetMonday, 8);
    struct TCase
    {
        const char* What;
        TZETDay AltDay;
        double AltStart;
        double AltEnd;
        bool Expected;
    };
    // A missing alternative weekday settles the matter, even with another start. With a weekday
    // set, a single difference in day, start or end is enough. The row with another start ends
    // before it begins, 9 to 8.75, which does not matter here because the values are compared and
    // not judged.
    const std::vector<TCase> cases = {
        {"no alternative weekday, other start", TZETDay::zetNoDay, 10, 10.75, false},
        {"all three equal", TZETDay::zetMonday, 8, 8.75, false},
        {"other weekday", TZETDay::zetWednesday, 8, 8.75, true},
        {"other start", TZETDay::zetMonday, 9, 8.75, true},
        {"other end", TZETDay::zetMonday, 8, 9.5, true},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The appointment is shared by all rows, so all three alternative values are set each time
        // and nothing carries over from the row before.
        t->SetAltWochentag(c.AltDay);
        t->SetAltStart(Hours(c.AltStart));
        t->SetAltEnde(Hours(c.AltEnd));
        EXPECT_EQ(t->AltTiming(), c.Expected);
    }
}

TEST_F(uPlandaten_Termine, AssignTakesTheSourcesEffectiveTimingAsStoredTiming)
{
    TZETVeranstaltung* lesson = AddLesson();
    TZETTermin* source = AddAppointment(lesson, TZETDay::zetMonday, 8);
    source->SetAltWochentag(TZETDay::zetThursday);
    source->SetAltStart(Hours(12));
    source->SetAltEnde(Hours(12.75));
    source->SetGID(QStringLiteral("g-1"));
    source->SetOID(QStringLiteral("o-1"));
    source->SetBemerkung(QStringLiteral("Labor"));
    source->SetSollDauer(1.5f);

    // The target lives in a second plan whose switch stays off, so its getters show the stored
    // fields even while the source's plan shows the alternative timing.
    TMarletDataPtr<TZETPlan> other(NewDataObject<TZETPlan>());
    TZETVeranstaltung* otherLesson = AddTo<TZETVeranstaltung>(other->Veranstaltungen());
    TZETTermin* target = AddTo<TZETTermin>(otherLesson->Termine());

    // The source now reports Thursday 12 to 12.75, and Assign takes over what the source reports.
    // These values land in the target's stored fields, not just in its alternative ones.
    Plan->SetAlternativeTiming(true);
    target->Assign(source);
    EXPECT_EQ(target->Wochentag(), TZETDay::zetThursday);
    EXPECT_DOUBLE_EQ(target->Start(), Hours(12));
    EXPECT_DOUBLE_EQ(target->Ende(), Hours(12.75));
    EXPECT_EQ(target->AltWochentag(), TZETDay::zetThursday);
    EXPECT_EQ(target->GID(), QStringLiteral("g-1"));
    // Of the two identifiers GID is copied and OID is not.
    EXPECT_EQ(target->OID(), QString());
    EXPECT_EQ(target->Bemerkung(), QStringLiteral("Labor"));
    EXPECT_EQ(target->SollDauer(), 1.5f);

    // With the switch off, the same call takes Monday 8, so the outcome of Assign depends on the
    // state of the source's plan at that moment.
    Plan->SetAlternativeTiming(false);
    target->Assign(source);
    EXPECT_EQ(target->Wochentag(), TZETDay::zetMonday);
    EXPECT_DOUBLE_EQ(target->Start(), Hours(8));
}

TEST_F(uPlandaten_Termine, AppointmentsSortByMomentWithUnscheduledLastAndTiesInOrder)
{
    TZETVeranstaltung* lesson = AddLesson();
    TZETTerminliste* list = lesson->Termine();
    // Automatic sorting is turned off so that the appointments keep the mixed order in which they
    // are added, and the sort below has work to do.
    list->SetSorted(false);
    TZETTermin* unscheduledA = AddAppointment(lesson, TZETDay::zetNoDay, 0);
    TZETTermin* friday = AddAppointment(lesson, TZETDay::zetFriday, 8);
    TZETTermin* mondayLate = AddAppointment(lesson, TZETDay::zetMonday, 10);
    TZETTermin* tieFirst = AddAppointment(lesson, TZETDay::zetMonday, 8);
    TZETTermin* unscheduledB = AddAppointment(lesson, TZETDay::zetNoDay, 0);
    TZETTermin* tieSecond = AddAppointment(lesson, TZETDay::zetMonday, 8);
    TZETTermin* tieThird = AddAppointment(lesson, TZETDay::zetMonday, 8);
    list->SetOnCompare(&TZETTerminliste::CompareItems);

    // The three appointments on Monday at 8 must stay in the order they were added, which needs a
    // stable sort. The two unscheduled ones come after Friday, again in the order added, although
    // their weekday and start are zero values.
    const std::vector<TZETTermin*> expected = {tieFirst, tieSecond, tieThird, mondayLate,
                                               friday,   unscheduledA, unscheduledB};
    // Sorting through a single appointment puts the whole list in order, not just that item.
    mondayLate->Sort();
    ASSERT_EQ(list->Count(), int32_t(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->GetItem(int32_t(i)), expected[i]);
    }
    // Sorting again changes nothing.
    list->Sort();
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(list->GetItem(int32_t(i)), expected[i]);

    // While the plan shows the alternative timing, that one counts (an
    // appointment without one then reports weekday and start 0).
    friday->SetAltWochentag(TZETDay::zetMonday);
    friday->SetAltStart(Hours(7));
    tieFirst->SetAltWochentag(TZETDay::zetMonday);
    tieFirst->SetAltStart(Hours(8));
    Plan->SetAlternativeTiming(true);
    // With the switch on, Monday 7 is compared with Monday 8 and the result is negative. With it
    // off, Friday 8 is compared with Monday 8 and the sign turns. A sorted list can therefore be
    // out of order after the switch changes.
    EXPECT_LT(TZETTerminliste::CompareItems(friday, tieFirst), 0);
    Plan->SetAlternativeTiming(false);
    EXPECT_GT(TZETTerminliste::CompareItems(friday, tieFirst), 0);
}

TEST_F(uPlandaten_Termine, WeeksComeFromThePeriodTheOwnSetOrTheLesson)
{
    TZETVeranstaltung* lesson = AddLesson();
    TZETWeeks lessonWeeks;
    lessonWeeks.Include(3);
    lesson->SetWochen(lessonWeeks);
    TZETTermin* t = AddAppointment(lesson, TZETDay::zetMonday, 8);
    // The appointment has no weeks of its own and no period, so the lesson's week 3 is reported.
    EXPECT_EQ(t->Weeks(), lessonWeeks);

    TZETWeeks own;
    own.Include(5);
    t->SetWochen(own);
    // A set of its own, week 5, takes precedence over the lesson's week 3.
    EXPECT_EQ(t->Weeks(), own);

    auto* period = AddTo<TZETPeriode>(Plan->Perioden());
    TZETWeeks periodWeeks;
    periodWeeks.Include(9);
    period->SetWochen(periodWeeks);
    t->SetPeriode(period);
    // The period has the highest rank: its week 9 hides both week 5 and week 3, which remain set
    // underneath.
    EXPECT_EQ(t->Weeks(), periodWeeks);
    EXPECT_EQ(t->GetPeriode(), period);
}

TEST_F(uPlandaten_Termine, StoredFormRoundTripsAndKeepsTheStoredTiming)
{
    TMarletDataPtr<TTerminStore> store(NewDataObject<TTerminStore>());
    TZETTermin* t = AddTo<TZETTermin>(store->Termine);
    t->SetWochentag(TZETDay::zetWednesday);
    t->SetStart(Hours(8));
    t->SetEnde(Hours(9.5));
    t->SetAltWochentag(TZETDay::zetThursday);
    t->SetAltStart(Hours(10));
    t->SetAltEnde(Hours(11.5));
    t->SetExtern(true);
    t->SetGID(QStringLiteral("gid"));
    t->SetOID(QStringLiteral("oid"));
    // Hexadecimal 0x20 is written in decimal and appears as 32 in the XML below.
    t->SetAttribute(0x20);
    t->SetBemerkung(QStringLiteral("Raum tauschen"));
    t->SetBlockID(QStringLiteral("B1.2"));
    t->SetIntern(QStringLiteral("intern"));
    t->SetSchiene(4);
    t->SetSollDauer(2.25f);
    // Weeks 1 and 56 are the two ends of the week text, so a shift by one place in either
    // direction would show.
    TZETWeeks weeks;
    weeks.Include(1);
    weeks.Include(56);
    t->SetWochen(weeks);
    TZETAufsicht* supervision = AddTo<TZETAufsicht>(store->Aufsichten);
    supervision->SetWochentag(TZETDay::zetFriday);
    supervision->SetStart(Hours(9.5));
    auto* preference = AddTo<TZETZeitpraeferenz>(store->Praeferenzen);
    preference->SetName(QStringLiteral("Spät"));
    preference->SetTyp(-3);
    preference->SetWert(0.5f);
    preference->SetWochenstart(TZETDay::zetTuesday);
    preference->SetReoccur(false);
    // The list takes different kinds of preference. The one above has type -3, so the type 1
    // expected below cannot come from it.
    auto* blocked = AddTo<TZETSperrung>(store->Praeferenzen);
    blocked->SetGanztaegig(true);

    const QByteArray xml = SaveXml(store.get());
    // Times are written as a date and time counted from 1899-12-30, so 10 hours, or 0.4167 of a
    // day, read as 10:00 on that date. Weekdays are written as numbers, with Wednesday as 3 and
    // Thursday as 4.
    for (const char* text : {"<AltStart>1899-12-30T10:00:00.000Z</AltStart>", "<AltWeekday>4</AltWeekday>",
                             "<Start>1899-12-30T08:00:00.000Z</Start>", "<Weekday>3</Weekday>",
                             "<External>1</External>", "<Attributes>32</Attributes>", "<Block>B1.2</Block>",
                             "<Focus>4</Focus>", "<SetDuration>2.25</SetDuration>", "<Type>-3</Type>",
                             "<Reoccur>0</Reoccur>", "<AllDay>1</AllDay>", "<Type>1</Type>"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(xml.contains(text));
    }
    // One character stands for each week: a 1, then 54 zeros, then a 1 make 56.
    const QString weekText = QStringLiteral("1") + QString(54, QLatin1Char('0')) + QStringLiteral("1");
    EXPECT_TRUE(xml.contains(("<Weeks>" + weekText + "</Weeks>").toUtf8()));

    TMarletDataPtr<TTerminStore> fromXml(NewDataObject<TTerminStore>());
    LoadXml(fromXml.get(), xml);
    // Comparing the XML of the reloaded store byte for byte covers the fields that have no check
    // of their own below.
    EXPECT_EQ(SaveXml(fromXml.get()), xml);
    TZETTermin* read = fromXml->Termine->GetItem(0);
    EXPECT_EQ(read->Wochentag(), TZETDay::zetWednesday);
    EXPECT_EQ(read->AltWochentag(), TZETDay::zetThursday);
    EXPECT_EQ(read->OwnSchiene(), 4);
    EXPECT_EQ(read->Wochen(), weeks);
    EXPECT_EQ(fromXml->Praeferenzen->GetItem(0)->Typ(), -3);

    TMarletDataPtr<TTerminStore> fromBin(NewDataObject<TTerminStore>());
    // The binary form is checked through XML as well: after a binary round trip the store must
    // give the same text as the original.
    LoadBin(fromBin.get(), SaveBin(store.get()));
    EXPECT_EQ(SaveXml(fromBin.get()), xml);
}

TEST_F(uPlandaten_Termine, TheFileAlwaysHoldsTheStoredTiming)
{
    TZETVeranstaltung* lesson = AddLesson();
    TZETTermin* t = AddAppointment(lesson, TZETDay::zetMonday, 8);
    t->SetAltWochentag(TZETDay::zetFriday);
    t->SetAltStart(Hours(12));
    TMarletDataPtr<TTerminStore> store(NewDataObject<TTerminStore>());
    TZETTermin* copy = AddTo<TZETTermin>(store->Termine);
    copy->Assign(t);
    Plan->SetAlternativeTiming(true);
    // The writer of a plan appointment writes the stored fields.
    TMarletMemoryStream stream;
    {
        // The writer is bound to the small store, but the appointment of the plan is written into
        // it by hand. SaveDocument has to come after that, and the block ends the writer before
        // the bytes are taken from the stream.
        TMarletDataObjectXMLWriter writer(store.get(), stream, true);
        t->WriteProperties(writer);
        writer.SaveDocument();
    }
    const QByteArray xml = stream.ToByteArray();
    // The switch is on, so a writer that used the ordinary getters would put Friday 12:00 here.
    // The stored Monday 8:00 and the alternative start have to appear side by side.
    EXPECT_TRUE(xml.contains("<Start>1899-12-30T08:00:00.000Z</Start>"));
    EXPECT_TRUE(xml.contains("<Weekday>1</Weekday>"));
    EXPECT_TRUE(xml.contains("<AltStart>1899-12-30T12:00:00.000Z</AltStart>"));
}

TEST_F(uPlandaten_Termine, BadStoredValuesAreHandled)
{
    TMarletDataPtr<TTerminStore> store(NewDataObject<TTerminStore>());
    // An untouched appointment and an untouched preference supply the default texts that the rows
    // below cut out or replace.
    AddTo<TZETTermin>(store->Termine);
    AddTo<TZETZeitpraeferenz>(store->Praeferenzen);
    const QByteArray xml = SaveXml(store.get());
    struct TCase
    {
        const char* What;
        QByteArray From;
        QByteArray To;
        bool Fails;
    };
    const QByteArray weeks56 = "<Weeks>" + QByteArray(56, '0') + "</Weeks>";
    // Planned duration and preference type are required, and reading fails without them. The week
    // text has 57 ones, one too many, and gives an empty set; it is neither cut to 56 nor refused.
    const std::vector<TCase> cases = {
        {"missing planned duration", "<SetDuration>0</SetDuration>", "", true},
        {"missing preference type", "<Type>1</Type>", "", true},
        // A week text of another length is the empty set.
        {"57-character week text", weeks56, "<Weeks>1" + QByteArray(56, '1') + "</Weeks>", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        QByteArray changed = xml;
        // Makes sure that the row finds its text. A replacement without a match would leave the
        // document unchanged, and the week row would then pass without testing anything.
        ASSERT_TRUE(changed.contains(c.From));
        changed.replace(c.From, c.To);
        TMarletDataPtr<TTerminStore> loaded(NewDataObject<TTerminStore>());
        if (c.Fails) {
            EXPECT_THROW(LoadXml(loaded.get(), changed), EMarletDataObjectReaderError);
        } else {
            LoadXml(loaded.get(), changed);
            EXPECT_TRUE(loaded->Termine->GetItem(0)->Wochen().IsEmpty());
        }
    }
}

TEST_F(uPlandaten_Termine, RemovingTheLastAppointmentRemovesTheLesson)
{
    TZETVeranstaltung* lesson = AddLesson();
    TZETTermin* first = AddAppointment(lesson, TZETDay::zetMonday, 8);
    TZETTermin* second = AddAppointment(lesson, TZETDay::zetMonday, 9);
    // One appointment remains, so the lesson stays in the plan.
    lesson->Termine()->RemoveItem(first);
    EXPECT_EQ(Plan->Veranstaltungen()->Count(), 1);
    // The lesson disappears together with its last appointment, so neither the lesson nor its
    // appointment list may be used after this call.
    lesson->Termine()->RemoveItem(second);
    EXPECT_EQ(Plan->Veranstaltungen()->Count(), 0);
}

TEST_F(uPlandaten_Termine, FreeingAnAppointmentDropsItsAssignmentsUnlessThePlanIsCleared)
{
    TZETVeranstaltung* lesson = AddLesson();
    TZETTermin* t = AddAppointment(lesson, TZETDay::zetMonday, 8);
    TZETTermin* kept = AddAppointment(lesson, TZETDay::zetTuesday, 8);
    auto* teacher = AddTo<TZETLehrer>(Plan->Lehrer());
    // The teacher is added to the appointment alone, yet the check below finds the lesson in the
    // teacher's list: the back-reference leads to the lesson.
    t->Lehrer()->Add(teacher);
    auto* assignment = AddTo<TZETZuweisung>(Plan->Zuweisungen());
    assignment->SetATermin(t);
    auto* other = AddTo<TZETZuweisung>(Plan->Zuweisungen());
    other->SetATermin(kept);
    auto* change = AddTo<TZETAenderung>(Plan->Aenderungen());
    change->SetATermin(t);
    ASSERT_TRUE(teacher->Veranstaltungen()->Contains(lesson));

    // Removes the assignment and the change that name this appointment and leaves the assignment
    // of the other one. The teacher loses the lesson too, since no other appointment of it holds
    // that teacher.
    lesson->Termine()->Remove(t);
    EXPECT_EQ(Plan->Zuweisungen()->Count(), 1);
    EXPECT_EQ(Plan->Zuweisungen()->GetItem(0), other);
    EXPECT_EQ(Plan->Aenderungen()->Count(), 0);
    EXPECT_FALSE(teacher->Veranstaltungen()->Contains(lesson));

    // While the plan is cleared the assignments are left alone.
    Plan->IncludeState(TMarletDataStorageStateItem::dssClearing);
    // The remaining assignment is kept although its appointment goes, so its reference must not be
    // followed afterwards. The state is set for this removal alone and taken back at once.
    lesson->Termine()->Remove(kept);
    Plan->ExcludeState(TMarletDataStorageStateItem::dssClearing);
    EXPECT_EQ(Plan->Zuweisungen()->Count(), 1);
}

TEST_F(uPlandaten_Termine, DisplayNamesAndListNames)
{
    TZETVeranstaltung* lesson = AddLesson();
    TZETTermin* t = AddAppointment(lesson, TZETDay::zetMonday, 8);
    // The prefix is all that is compared, as the rest of the text depends on the lesson and its
    // timing.
    EXPECT_TRUE(t->DisplayName().startsWith(QStringLiteral("Termin: ")));
    TMarletDataPtr<TTerminStore> store(NewDataObject<TTerminStore>());
    // Without a lesson around it, an appointment has the bare type name and no colon.
    EXPECT_EQ(AddTo<TZETTermin>(store->Termine)->DisplayName(), QStringLiteral("Termin"));
    EXPECT_TRUE(AddTo<TZETAufsicht>(store->Aufsichten)->DisplayName().startsWith(QStringLiteral("Aufsicht: ")));
    auto* preference = AddTo<TZETZeitpraeferenz>(store->Praeferenzen);
    preference->SetName(QStringLiteral("Früh"));
    EXPECT_EQ(preference->DisplayName(), QStringLiteral("Zeitpräferenz: X > Früh"));
    auto* blocked = AddTo<TZETSperrung>(store->Praeferenzen);
    blocked->SetTyp(0);
    blocked->SetSystemCreated(true);
    blocked->SetReoccur(false);
    EXPECT_EQ(blocked->DisplayName(), QStringLiteral("Sperrung: A_0E"));
    EXPECT_EQ(store->Termine->ListDisplayName(), QStringLiteral("Liste der Termine"));
    EXPECT_EQ(store->Aufsichten->ListDisplayName(), QStringLiteral("Liste der Aufsichten"));
}

TEST_F(uPlandaten_Termine, AnotherPlansAlternativeTimetableLeavesThisPlansTimesAlone)
{
    TZETVeranstaltung* lesson = AddLesson();
    TZETTermin* moved = AddAppointment(lesson, TZETDay::zetTuesday, 9);
    moved->SetAltWochentag(TZETDay::zetFriday);
    moved->SetAltStart(Hours(11));
    moved->SetAltEnde(Hours(11.75));
    {
        TMarletDataPtr<TZETPlan> other(NewDataObject<TZETPlan>());
        // The query covers all plans and is true as soon as one of them shows its alternative
        // timing. It does not say which one, so the getters still have to ask the appointment's
        // own plan.
        other->SetAlternativeTiming(true);
        EXPECT_TRUE(TZETPlan::AnyShowsAlternativeTiming());
        // Tuesday 9 must stand although the query above is true; only the plan's own switch, set
        // two lines further on, brings Friday.
        EXPECT_EQ(moved->Wochentag(), TZETDay::zetTuesday);
        EXPECT_DOUBLE_EQ(moved->Start(), Hours(9));
        Plan->SetAlternativeTiming(true);
        EXPECT_EQ(moved->Wochentag(), TZETDay::zetFriday);
        Plan->SetAlternativeTiming(false);
        // The other plan goes while it shows its alternative timetable.
    }
    // The other plan was destroyed with its switch on, so its destruction has to take back its
    // share of the common count.
    EXPECT_FALSE(TZETPlan::AnyShowsAlternativeTiming());
    Plan->SetAlternativeTiming(true);
    EXPECT_DOUBLE_EQ(moved->Start(), Hours(11));
    // The plan already shows the alternative timing here. If this second call counted again, the
    // single switch-off below would leave a remainder and the query would stay true.
    Plan->SetAlternativeTiming(true);
    Plan->SetAlternativeTiming(false);
    EXPECT_FALSE(TZETPlan::AnyShowsAlternativeTiming()) << "switching on twice counts once";
    EXPECT_DOUBLE_EQ(moved->Start(), Hours(9));
}
