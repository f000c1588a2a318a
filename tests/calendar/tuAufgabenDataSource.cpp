/*
 * Checks how the grid data sources collect, order, filter, display and edit records that live in
 * the plan's main calendar and in an additional calendar. The fixture fills the global plan
 * through a builder and publishes one additional calendar through the global plan options, so a
 * data source finds both without being handed them. Tests then read rows by index and column, or
 * change records through the data source and look at the owning lists. Plan, options and
 * connection are shared global state, which is why teardown resets each of them.
 */
#include <gtest/gtest.h>

#include "calendar/uAufgabenDataSource.h"
#include "calendar/uKalenderEintraegeDataSource.h"
#include "calendar/uTeilnehmerDataSource.h"
#include "foundation/MarletDateTime.h"
#include "plan/PlanConnection.h"
#include "plan/PlanOptions.h"
#include "tests/calendar/CalendarTestSupport.h"
#include "plan/uDetailkalender.h"
#include "plan/uPlandaten.h"
#include "plan/uZusatzkalender.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

// The three data sources of the calendar's grids: tasks, entries and the
// participants of one entry.
namespace tuAufgabenDataSource_ {

using plantests::Datum;
using plantests::DatumUhr;

// Signed in as "anna", the user of teacher AN.
class TSignedIn : public platform::TConnectionInfo
{
public:
    // Stays null until a test assigns the teacher; the object belongs to the plan, not to this
    // class.
    TZETDataObject* Own = nullptr;
    bool Connected() const override { return true; }
    QString UserName() const override { return QStringLiteral("anna"); }
    TZETDataObject* OwnPlanObject() const override { return Own; }
};

using calendartest::TDetailOptions;

// Supplies the common setting: German texts, a fixed clock, a plan with two teachers and an empty
// additional calendar. The language matters to the display tests, which expect weekday
// abbreviations such as "Mo" and "Sa".
struct uDataSources : ::testing::Test
{
    plantests::TDeutscheSprache Sprache;
    platform::ScopedClock Uhr{plantests::DatumUhr(2027, 9, 10, 10, 0)};
    std::unique_ptr<plantests::TPlanBuilder> B;
    TMarletDataPtr<TZETDetailkalenderListe> Details{NewDataList<TZETDetailkalenderListe>(nullptr, true)};
    TDetailOptions Options;
    TZETDetailkalender* Privat = nullptr;
    TZETLehrer* Anna = nullptr;
    TZETLehrer* Bert = nullptr;

    void SetUp() override
    {
        B = std::make_unique<plantests::TPlanBuilder>(GetPlan());
        // The dated records of the tests, from September 2027 to May 2028, fall inside this
        // period.
        B->Zeitraum(Datum(2027, 8, 2), Datum(2028, 7, 31));
        Anna = B->Lehrer(QStringLiteral("AN"), QStringLiteral("Anders"));
        Bert = B->Lehrer(QStringLiteral("BE"), QStringLiteral("Berger"));
        // Options only points at the list that Details owns, so both must be in place before a
        // data source is created in a test.
        Options.List = Details.get();
        platform::SetPlanOptions(&Options);
        Privat = NewDataObject<TZETDetailkalender>(Details.get());
        Details->AddItem(Privat);
        Privat->SetTitel(QStringLiteral("Privat"));
    }
    void TearDown() override
    {
        // Global pointers are dropped while the objects behind them still exist. The builder works
        // on the plan, so it goes before the plan is cleared for the next test.
        platform::SetConnectionInfo(nullptr);
        while (Details->Count() > 0)
            Details->RemoveItem(Details->GetItem(0));
        platform::SetPlanOptions(nullptr);
        B.reset();
        GetPlan()->Clear();
    }
    // Creates the task with its target list as owner argument and then adds it to that list
    // explicitly. Start is the same for each task, so tests can tell tasks apart by topic,
    // priority and end alone.
    TZETAufgabe* Task(TZETAufgabenListe* AList, const QString& AThema, int32_t APrio, double AnEnde)
    {
        auto* t = NewDataObject<TZETAufgabe>(AList);
        t->SetAnzeige(AThema);
        t->SetPrioritaet(APrio);
        t->SetStart(Datum(2027, 9, 1));
        t->SetEnde(AnEnde);
        AList->Add(t);
        return t;
    }
    // Accepts tasks as well as entries, since a task pointer converts to the entry type. Both user
    // fields get the same name, so no second user is left on the item to blur the result.
    static void MembersOnly(TZETKalendereintrag* E, const QString& AUser)
    {
        E->SetVisibility(TZETVisibility::zetMembersOnly);
        E->SetCreatedBy(AUser);
        E->SetChangedBy(AUser);
    }
};

// The insertion order differs from the expected one at each sort level. Priority 2 must come
// before 10, which a text comparison would reverse, and priority 0 counts as none and goes last.
// Within priority 0, "Ohne A" precedes "Ohne B" although it ends later, and the two "Ohne B" tasks
// are then ordered by end.
TEST_F(uDataSources, TasksAreSortedByPriorityAsANumberThenTopicThenEnd)
{
    TZETAufgabenListe* plan = GetPlan()->Kalender()->Aufgaben();
    Task(plan, QStringLiteral("Zehn"), 10, Datum(2027, 9, 20));
    Task(plan, QStringLiteral("Ohne B"), 0, Datum(2027, 9, 30));
    Task(plan, QStringLiteral("Zwei"), 2, Datum(2027, 9, 20));
    Task(Privat->Zusatzkalender()->Aufgaben(), QStringLiteral("Eins"), 1, Datum(2027, 9, 25));
    Task(plan, QStringLiteral("Ohne B"), 0, Datum(2027, 9, 21));
    Task(plan, QStringLiteral("Ohne A"), 0, Datum(2027, 10, 1));
    TAufgabenDS ds;
    QStringList order;
    // Dates count in days, so each row becomes its topic plus the days from 1 September to its
    // end: 25 September gives "Eins/24" and 1 October gives "Ohne A/30".
    for (int32_t i = 0; i < ds.GetRecordCount(); ++i)
        order << ds.GetValue(i, TAufgabenDS::aiThema).toString() + QLatin1Char('/')
                     + QString::number(ds.GetRecordHandleByIndex(i)->Ende() - Datum(2027, 9, 1));
    EXPECT_EQ(order, QStringList({QStringLiteral("Eins/24"), QStringLiteral("Zwei/19"), QStringLiteral("Zehn/19"),
                                  QStringLiteral("Ohne A/30"), QStringLiteral("Ohne B/20"),
                                  QStringLiteral("Ohne B/29")}));
    EXPECT_EQ(ds.rowCount(), 6);
    EXPECT_EQ(ds.columnCount(), 11);
    EXPECT_EQ(ds.headerData(2, Qt::Horizontal).toString(), QStringLiteral("Thema"));
    EXPECT_EQ(ds.GetValue(0, TAufgabenDS::aiKalender).toString(), QStringLiteral("Privat"));
    EXPECT_EQ(ds.GetValue(1, TAufgabenDS::aiKalender).toString(), QStringLiteral("Hauptkalender"));
    // Row 3 is "Ohne A" with priority 0, which the grid gets as an invalid value, not as the
    // number 0.
    EXPECT_EQ(ds.GetValue(3, TAufgabenDS::aiPrioritaet), QVariant());
    EXPECT_EQ(ds.GetValue(1, TAufgabenDS::aiPrioritaet).toInt(), 2);
    // The grid is read-only.
    EXPECT_FALSE(ds.setData(ds.index(0, TAufgabenDS::aiThema), QStringLiteral("x")));
}

TEST_F(uDataSources, MembersOnlyItemsOnlyForTheirMembersAndMakers)
{
    TZETAufgabenListe* tasks = GetPlan()->Kalender()->Aufgaben();
    MembersOnly(Task(tasks, QStringLiteral("von Anna"), 0, Datum(2027, 9, 20)), QStringLiteral("anna"));
    MembersOnly(Task(tasks, QStringLiteral("von Bert"), 0, Datum(2027, 9, 20)), QStringLiteral("bert"));
    // Made by bert, so anna can see this one only because her teacher object is among the
    // participants added below.
    TZETAufgabe* member = Task(tasks, QStringLiteral("mit Anna"), 0, Datum(2027, 9, 20));
    MembersOnly(member, QStringLiteral("bert"));
    auto* p = plantests::AddTo<TZETTeilnehmer>(member->Teilnehmer());
    p->SetArt(TZETTeilnehmerArt::tnLehrer);
    p->SetDataObject(Anna);
    p->SetDataObjectID(Anna->ID());
    Task(tasks, QStringLiteral("für alle"), 0, Datum(2027, 9, 20));
    // A private task is left out of the list expected below even though anna created it.
    TZETAufgabe* privat = Task(tasks, QStringLiteral("privat"), 0, Datum(2027, 9, 20));
    privat->SetVisibility(TZETVisibility::zetPrivate);
    privat->SetCreatedBy(QStringLiteral("anna"));

    MembersOnly(B->Kalendereintrag(QStringLiteral("Bert intern"), DatumUhr(2027, 9, 9, 8, 0),
                                   DatumUhr(2027, 9, 9, 9, 0), false, false),
                QStringLiteral("bert"));
    B->Kalendereintrag(QStringLiteral("Schulfest"), DatumUhr(2027, 9, 10, 8, 0), DatumUhr(2027, 9, 10, 9, 0), false,
                       false);
    // Entries of a loaded additional calendar are listed too.
    auto* extra = NewDataObject<TZETKalendereintrag>(Privat->Zusatzkalender()->Eintraege());
    extra->SetAnzeige(QStringLiteral("Zahnarzt"));
    extra->SetStart(DatumUhr(2027, 9, 11, 8, 0));
    extra->SetEnde(DatumUhr(2027, 9, 11, 9, 0));
    Privat->Zusatzkalender()->Eintraege()->Add(extra);
    // Hiding the additional calendar does not remove its entries from the data source: "Zahnarzt"
    // is still expected below.
    Privat->SetVisible(false);

    TSignedIn anna;
    // Links the login to the teacher in the plan; the participant check needs this object, while
    // the maker check goes by user name.
    anna.Own = Anna;
    platform::SetConnectionInfo(&anna);
    QList<TZETAufgabe*> list;
    GetAufgabenListe(list, true);
    QStringList topics;
    for (const TZETAufgabe* t : list)
        topics << t->Anzeige();
    // All three have priority 0, so they appear in topic order; "von Bert" and "privat" are
    // missing.
    EXPECT_EQ(topics, QStringList({QStringLiteral("für alle"), QStringLiteral("mit Anna"),
                                   QStringLiteral("von Anna")}));
    TKalendereintraegeDS ds;
    QStringList titles;
    for (int32_t i = 0; i < ds.GetRecordCount(); ++i)
        titles << ds.GetValue(i, TKalendereintraegeDS::kiTitel).toString();
    EXPECT_EQ(titles, QStringList({QStringLiteral("Schulfest"), QStringLiteral("Zahnarzt")}));
    EXPECT_EQ(ds.GetValue(1, TKalendereintraegeDS::kiKalender).toString(), QStringLiteral("Privat"));
    // The connection object is local to this test, so the global pointer is cleared before it goes
    // out of scope. Without a signed-in user the members-only filter no longer hides "Bert
    // intern", which raises the count from 2 to 3 once the list is rebuilt.
    platform::SetConnectionInfo(nullptr);
    ds.UpdateItemList();
    EXPECT_EQ(ds.GetRecordCount(), 3);
}

TEST_F(uDataSources, EntryTextsAndDeletingFromTheOwningCalendar)
{
    TZETKalendereintrag* frei = B->Kalendereintrag(QStringLiteral("Maifeiertag"), Datum(2028, 5, 1),
                                                   Datum(2028, 5, 2), true, true);
    // Start and end of 0 mean that no date is set; both columns must then show empty text, not a
    // formatted zero date.
    TZETKalendereintrag* ohne = B->Kalendereintrag(QStringLiteral("ohne Beginn"), 0, 0, false, false);
    auto* extra = NewDataObject<TZETKalendereintrag>(Privat->Zusatzkalender()->Eintraege());
    extra->SetAnzeige(QStringLiteral("Zahnarzt"));
    extra->SetStart(DatumUhr(2027, 9, 11, 8, 30));
    extra->SetEnde(DatumUhr(2027, 9, 11, 9, 0));
    Privat->Zusatzkalender()->Eintraege()->Add(extra);
    TKalendereintraegeDS ds;
    ASSERT_EQ(ds.GetRecordCount(), 3);
    // Looks rows up by record, so the test does not depend on how the entries are sorted. The
    // indexes hold only until the first deletion.
    const int32_t iFrei = int32_t(ds.ItemList().indexOf(frei));
    const int32_t iOhne = int32_t(ds.ItemList().indexOf(ohne));
    const int32_t iExtra = int32_t(ds.ItemList().indexOf(extra));
    // An all-day entry shows its last day as the end.
    EXPECT_EQ(ds.GetDisplayText(iFrei, TKalendereintraegeDS::kiStart), QStringLiteral("Mo 01.05.2028"));
    // The stored end is midnight of 2 May, the exclusive end of the day, so the displayed end is
    // one day earlier.
    EXPECT_EQ(ds.GetDisplayText(iFrei, TKalendereintraegeDS::kiEnde), QStringLiteral("Mo 01.05.2028"));
    EXPECT_TRUE(ds.GetValue(iFrei, TKalendereintraegeDS::kiFrei).toBool());
    EXPECT_EQ(ds.GetDisplayText(iExtra, TKalendereintraegeDS::kiStart), QStringLiteral("Sa 11.09.2027 08:30"));
    EXPECT_TRUE(ds.GetDisplayText(iOhne, TKalendereintraegeDS::kiStart).isEmpty());
    EXPECT_TRUE(ds.GetDisplayText(iOhne, TKalendereintraegeDS::kiEnde).isEmpty());
    // The location keeps only the first line of a multi-line value.
    ds.SetValue(iOhne, TKalendereintraegeDS::kiOrt, QStringLiteral("Aula\nHaus B"));
    EXPECT_EQ(ohne->Ort(), QStringLiteral("Aula"));

    // Deleting takes each entry out of the calendar that holds it; the plan's
    // change log does not see the additional calendar's.
    TMarletDataChangeLog* log = GetPlan()->ChangeLog();
    // The log belongs to the shared plan, so its previous state is saved here and restored after
    // the deletions.
    const bool wasActive = log->Active();
    log->SetActive(true);
    const int32_t logged = log->OperationCount();
    ds.DeleteRecord(extra);
    EXPECT_EQ(Privat->Zusatzkalender()->Eintraege()->Count(), 0);
    // An unchanged count shows that removing "Zahnarzt" bypassed the plan's log, while removing
    // the plan's own entry afterwards must raise it.
    EXPECT_EQ(log->OperationCount(), logged);
    ds.DeleteRecord(frei);
    EXPECT_GT(log->OperationCount(), logged);
    log->SetActive(wasActive);
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->IndexOf(ohne), 0);
    EXPECT_EQ(GetPlan()->Kalender()->Eintraege()->Count(), 1);
    EXPECT_EQ(ds.GetRecordCount(), 1);
    TZETKalendereintrag* neu = ds.AppendRecord();
    // A new record goes into the plan's main calendar, not into the additional one.
    EXPECT_GE(GetPlan()->Kalender()->Eintraege()->IndexOf(neu), 0);
    EXPECT_EQ(ds.GetRecordCount(), 2);
}

TEST_F(uDataSources, TasksAreDeletedFromTheirCalendar)
{
    TZETAufgabe* inPlan = Task(GetPlan()->Kalender()->Aufgaben(), QStringLiteral("Plan"), 0, Datum(2027, 9, 20));
    TZETAufgabe* inPrivat =
        Task(Privat->Zusatzkalender()->Aufgaben(), QStringLiteral("Privat"), 0, Datum(2027, 9, 20));
    (void)inPlan;
    TAufgabenDS ds;
    ASSERT_EQ(ds.GetRecordCount(), 2);
    ds.DeleteRecord(inPrivat);
    EXPECT_EQ(Privat->Zusatzkalender()->Aufgaben()->Count(), 0);
    EXPECT_EQ(GetPlan()->Kalender()->Aufgaben()->Count(), 1);
    EXPECT_EQ(ds.GetRecordCount(), 1);
    TZETAufgabe* neu = ds.AppendRecord();
    EXPECT_EQ(GetPlan()->Kalender()->Aufgaben()->Count(), 2);
    // The row is looked up again because the position of the new task in the sorted list is not
    // fixed.
    ds.SetValue(int32_t(ds.ItemList().indexOf(neu)), TAufgabenDS::aiPrioritaet, 3);
    EXPECT_EQ(neu->Prioritaet(), 3);
}

TEST_F(uDataSources, ParticipantsAreTheEntrysOwn)
{
    // The only role in the directory, so it has index 0, the value the role column uses for it
    // further down.
    TZETRolle* leitung = plantests::AddSchluessel<TZETRolle>(GetPlan()->Verzeichnisse()->Rollen(),
                                                            QStringLiteral("Leitung"));
    TZETKalendereintrag* k = B->Kalendereintrag(QStringLiteral("Konferenz"), DatumUhr(2027, 9, 9, 14, 0),
                                                DatumUhr(2027, 9, 9, 15, 0), false, false);
    // Anna is busy at that time with another entry.
    TZETKalendereintrag* other = B->Kalendereintrag(QStringLiteral("Aufsicht"), DatumUhr(2027, 9, 9, 14, 30),
                                                    DatumUhr(2027, 9, 9, 15, 30), false, false);
    for (TZETKalendereintrag* e : {k, other}) {
        auto* p = plantests::AddTo<TZETTeilnehmer>(e->Teilnehmer());
        p->SetArt(TZETTeilnehmerArt::tnLehrer);
        p->SetDataObject(Anna);
        p->SetDataObjectID(Anna->ID());
    }
    TTeilnehmerDataSource ds;
    // Until an entry is set there is nothing to list, and the count must be 0.
    EXPECT_EQ(ds.GetRecordCount(), 0);
    ds.SetTermin(k);
    ASSERT_EQ(ds.GetRecordCount(), 1);
    // A conflict is reported as the valid value 0, so tests for "no conflict" must check validity
    // and not compare with zero.
    EXPECT_EQ(ds.GetValue(0, TTeilnehmerDataSource::tiKonflikt), QVariant(0));
    EXPECT_EQ(ds.GetValue(0, TTeilnehmerDataSource::tiArt).toInt(), int(TZETTeilnehmerArt::tnLehrer));
    // Without a role the column returns -1; writing an index assigns that role, and writing an
    // empty value clears it again.
    EXPECT_EQ(ds.GetValue(0, TTeilnehmerDataSource::tiRolle).toInt(), -1);
    // A person typed in by name: no plan object, no conflict icon.
    TZETTeilnehmer* gast = ds.AppendRecord();
    ds.SetValue(1, TTeilnehmerDataSource::tiName, QStringLiteral("Frau Gast"));
    EXPECT_EQ(gast->Art(), TZETTeilnehmerArt::tnPerson);
    EXPECT_EQ(ds.GetValue(1, TTeilnehmerDataSource::tiName).toString(), QStringLiteral("Frau Gast"));
    EXPECT_FALSE(ds.GetValue(1, TTeilnehmerDataSource::tiKonflikt).isValid());
    ds.SetValue(1, TTeilnehmerDataSource::tiRolle, 0);
    EXPECT_EQ(gast->Rolle(), leitung);
    ds.SetValue(1, TTeilnehmerDataSource::tiRolle, QVariant());
    EXPECT_EQ(gast->Rolle(), nullptr);
    // Outside the other entry's time Anna has no conflict.
    k->SetStart(DatumUhr(2027, 9, 9, 10, 0));
    k->SetEnde(DatumUhr(2027, 9, 9, 11, 0));
    EXPECT_FALSE(ds.GetValue(0, TTeilnehmerDataSource::tiKonflikt).isValid());
    // Inserts before the given record, so the new participant takes index 0 and Anna moves down.
    TZETTeilnehmer* first = ds.InsertRecord(ds.GetRecordHandleByIndex(0));
    EXPECT_EQ(k->Teilnehmer()->IndexOf(first), 0);
    ds.DeleteRecord(gast);
    ds.DeleteRecord(first);
    // Only Anna's participant remains, which shows that both deletions reached the entry's own
    // list.
    EXPECT_EQ(k->Teilnehmer()->Count(), 1);
}

} // namespace tuAufgabenDataSource_
