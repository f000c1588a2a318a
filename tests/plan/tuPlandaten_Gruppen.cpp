/*
 * Tests the plan's master data around teams, buildings, periods, time windows, supervision areas
 * and position schemes. One group of tests writes objects and looks at the stored tags, or reads
 * small hand-made documents to see which tags may be missing. Another removes an object from the
 * plan and checks that its former users no longer refer to it. TSchemeStore serves the position
 * schemes alone, as a storage with one list that goes through the same save and load helpers as a
 * plan.
 */
#include <gtest/gtest.h>

#include "foundation/MarletContainers.h"
#include "tests/plan/MasterDataTestSupport.h"

using namespace masterdata;

using uPlandaten_Gruppen = TPlanTest;

namespace {

// A storage that keeps nothing but position schemes, so that they can be
// written and read on their own.
class TSchemeStore : public TZETDataStorage
{
    MARLET_DATA_CLASS(TSchemeStore, TZETDataStorage, "TSchemeStore")
public:
    // The store keeps ownership of the list; callers add schemes to it but must not release it.
    TZETPositionsschemata* Schemes() const { return FSchemes; }
    // The base class is set up first, and only then is the list created with this store as its
    // owner.
    void InitProperties() override
    {
        TZETDataStorage::InitProperties();
        FSchemes = NewDataList<TZETPositionsschemata>(this, true);
    }
    // Takes down in the reverse order of InitProperties: the list goes while the base part still
    // exists. Setting the field to null lets Reset see that there is no list.
    void FreeProperties() override
    {
        Release(FSchemes);
        FSchemes = nullptr;
        TZETDataStorage::FreeProperties();
    }
    // Empties the list but keeps it, so pointers to the list stay valid. The check covers a reset
    // at a time when the list does not exist.
    void Reset() override
    {
        TZETDataStorage::Reset();
        if (FSchemes)
            FSchemes->Clear();
    }
    // Reads in the order in which WriteProperties writes: the base part, then the list under the
    // same name. Change both methods together, or stored data no longer matches the reader.
    void ReadProperties(TMarletDataObjectReader& AReader) override
    {
        TZETDataStorage::ReadProperties(AReader);
        AReader.ReadDataList(QStringLiteral("Schemes"), FSchemes);
    }
    void WriteProperties(TMarletDataObjectWriter& AWriter) override
    {
        TZETDataStorage::WriteProperties(AWriter);
        AWriter.WriteDataList(QStringLiteral("Schemes"), FSchemes);
    }

protected:
    // Not public, so the tests get their stores from NewDataObject, which hands them to a
    // TMarletDataPtr.
    TSchemeStore() = default;

private:
    // Null before InitProperties and again after FreeProperties.
    TZETPositionsschemata* FSchemes = nullptr;
};

} // namespace

// Compares a period without weeks with one that has the first and the last week. Both write the
// full number of digits, so an empty set is 56 zeros and not a missing tag.
TEST_F(uPlandaten_Gruppen, APeriodAlwaysWritesItsWeeksAsFiftySixDigits)
{
    auto* period = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("HJ1"));
    auto* weeks = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("HJ2"));
    TZETWeeks set;
    set.Include(TZETWeek(1));
    set.Include(TZETWeek(56));
    weeks->SetWochen(set);
    const auto document = SavedXml();
    EXPECT_EQ(ObjectXml(*document, period)->TextOf(QStringLiteral("Weeks")), QString(56, QLatin1Char('0')));
    // Week 1 is the first digit and week 56 the last: 1 + 54 + 1 makes 56 digits.
    EXPECT_EQ(ObjectXml(*document, weeks)->TextOf(QStringLiteral("Weeks")),
              QStringLiteral("1") + QString(54, QLatin1Char('0')) + QStringLiteral("1"));
    // The factor was never set and is left out, unlike the weeks.
    EXPECT_FALSE(ObjectXml(*document, period)->Has(QStringLiteral("Factor")));

    TMarletDataPtr<TZETPlan> copy = RoundTrip(TForm::Bin);
    EXPECT_EQ(copy->Perioden()->GetItem(1)->Wochen(), set);
}

// The digits are all ones, so a reader that took over what fits would give a filled set. Any of
// these lengths must give the empty set instead, without an exception.
TEST_F(uPlandaten_Gruppen, WeeksOfAnotherLengthReadAsTheEmptySet)
{
    for (int length : {0, 55, 57}) {
        SCOPED_TRACE(length);
        const QString content = QStringLiteral("<Code>P</Code><Weeks>%1</Weeks><Factor>2</Factor>")
                                    .arg(QString(length, QLatin1Char('1')));
        // Each pass loads into the same plan. The count of 1 below shows that a load replaces the
        // period of the pass before.
        Load(Plan.get(), PlanDocument("6.0.173", ListWithItem("Periods", "Period", 51, content)));
        ASSERT_EQ(Plan->Perioden()->Count(), 1);
        EXPECT_EQ(Plan->Perioden()->GetItem(0)->Wochen(), TZETWeeks());
        // The factor stands after the weeks in the document, so reading went on past the bad
        // value. The second factor is not in the document and comes out as 1.
        EXPECT_EQ(Plan->Perioden()->GetItem(0)->Faktor(), 2.0f);
        EXPECT_EQ(Plan->Perioden()->GetItem(0)->Faktor2(), 1.0f);
    }
}

// Colour and both limits are written even when nobody set them. On reading, the limits are
// required, while a missing colour gets its default.
TEST_F(uPlandaten_Gruppen, ATimeWindowAlwaysWritesColorAndLimitsAndNeedsThem)
{
    auto* window = Add<TZETZeitraum>(Plan->Zeitraeume(), QStringLiteral("Z"));
    EXPECT_EQ(window->Farbe(), 536870911);
    const auto document = SavedXml();
    const TXmlNode* node = ObjectXml(*document, window);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->TextOf(QStringLiteral("Color")), QStringLiteral("536870911"));
    EXPECT_EQ(node->TextOf(QStringLiteral("MaxLessonsCount")), QStringLiteral("0"));
    EXPECT_EQ(node->TextOf(QStringLiteral("MinHoursCount")), QStringLiteral("0"));
    // A start that was never set is not written.
    EXPECT_FALSE(node->Has(QStringLiteral("ValidFrom")));

    // The first case has both limits, and the other two lack one each. None holds a colour, so the
    // readable case also shows the default colour.
    struct TCase
    {
        const char* Content;
        bool Readable;
    };
    const TCase cases[] = {
        {"<Code>Z</Code><MaxLessonsCount>6</MaxLessonsCount><MinHoursCount>2</MinHoursCount>", true},
        {"<Code>Z</Code><MinHoursCount>2</MinHoursCount>", false},
        {"<Code>Z</Code><MaxLessonsCount>6</MaxLessonsCount>", false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Content);
        const QByteArray file =
            PlanDocument("6.0.173", ListWithItem("TimeWindowList", "TimeWindow", 61, QString::fromLatin1(c.Content)));
        // A missing limit has to stop the load with a reader error; there is no window to look at
        // afterwards, so the loop goes on to the next case.
        if (!c.Readable) {
            EXPECT_THROW(Load(Plan.get(), file), EMarletDataObjectReaderError);
            continue;
        }
        Load(Plan.get(), file);
        ASSERT_EQ(Plan->Zeitraeume()->Count(), 1);
        TZETZeitraum* read = Plan->Zeitraeume()->GetItem(0);
        EXPECT_EQ(read->Farbe(), 536870911);
        EXPECT_EQ(read->MaxStdAnzahl(), 6);
        EXPECT_EQ(read->MinStdAnzahl(), 2);
    }
}

// Stores one scheme with positions and one without, checks the tags, and then reads both back from
// XML and binary.
TEST_F(uPlandaten_Gruppen, PositionSchemesWriteTheirDurationAndPositions)
{
    TMarletDataPtr<TSchemeStore> store(NewDataObject<TSchemeStore>());
    auto* scheme = NewDataObject<TZETPositionsschema>(store->Schemes());
    store->Schemes()->Add(scheme);
    auto* empty = NewDataObject<TZETPositionsschema>(store->Schemes());
    store->Schemes()->Add(empty);
    // A newly created scheme lasts 90. This differs from the value that a stored scheme without a
    // duration gets, which is checked at the end of this test.
    EXPECT_EQ(scheme->Dauer(), 90);
    TMarletIntegerArray positions;
    for (int32_t start : {480, 570, 660})
        positions.Add(start);
    scheme->SetPositionen(&positions);
    // A scheme has no code here, so its display name shows the duration in quotes.
    EXPECT_EQ(scheme->DisplayName(), QStringLiteral("Positionsschema \"90\""));

    const auto document = ParseXml(Save(store.get(), TForm::Xml));
    const TXmlNode* node = document->FindID(scheme->ID().ToString());
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->TextOf(QStringLiteral("Duration")), QStringLiteral("90"));
    // The positions are stored as one text, joined by semicolons in the order in which they were
    // added.
    EXPECT_EQ(node->TextOf(QStringLiteral("Positions")), QStringLiteral("480;570;660"));
    const TXmlNode* emptyNode = document->FindID(empty->ID().ToString());
    ASSERT_NE(emptyNode, nullptr);
    // A scheme without positions still writes the tag, with empty text. Asking for the tag itself
    // tells this apart from a tag left out.
    EXPECT_TRUE(emptyNode->Has(QStringLiteral("Positions")));
    EXPECT_EQ(emptyNode->TextOf(QStringLiteral("Positions")), QString());

    for (TForm form : {TForm::Xml, TForm::Bin}) {
        SCOPED_TRACE(FormName(form));
        TMarletDataPtr<TSchemeStore> copy(NewDataObject<TSchemeStore>());
        Load(copy.get(), Save(store.get(), form), form);
        // The schemes come back in the order in which they were added: item 0 has the three
        // positions and item 1 none.
        ASSERT_EQ(copy->Schemes()->Count(), 2);
        EXPECT_EQ(copy->Schemes()->GetItem(0)->Dauer(), 90);
        EXPECT_EQ(copy->Schemes()->GetItem(0)->Positionen()->AsDelimitedText(), QStringLiteral("480;570;660"));
        EXPECT_EQ(copy->Schemes()->GetItem(1)->Positionen()->Count(), 0);
    }

    // A scheme stored without "Duration" has the stored default 2.
    const QByteArray file = QByteArrayLiteral(
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Storage><Schemes><Items>"
        "<Item Class=\"PositionScheme\" ID=\"{00000000-0000-0000-0000-000000000071}\"><Positions>480</Positions></Item>"
        "</Items></Schemes></Storage>");
    TMarletDataPtr<TSchemeStore> read(NewDataObject<TSchemeStore>());
    Load(read.get(), file, TForm::Xml);
    ASSERT_EQ(read->Schemes()->Count(), 1);
    // Reading must set 2 itself, because the new object it fills starts with 90. Keeping the value
    // of the new object would change the meaning of such files.
    EXPECT_EQ(read->Schemes()->GetItem(0)->Dauer(), 2);
    EXPECT_EQ(read->Schemes()->GetItem(0)->Positionen()->AsDelimitedText(), QStringLiteral("480"));
    EXPECT_EQ(read->Schemes()->ListDisplayName(), QStringLiteral("Positionsschema-Liste\""));
}

// Fills teams, buildings, areas, periods and time windows with values that differ from those of a
// new object where this matters, so a value lost on the way shows up in the copy.
TEST_F(uPlandaten_Gruppen, MasterObjectsOfThisAreaSurviveBothStoredForms)
{
    auto* group = Add<TZETTeam>(Plan->Teams(), QStringLiteral("T"));
    group->SetEmail(QStringLiteral("team@schule.example"));
    auto* building = Add<TZETGebaeude>(Plan->Gebaeude(), QStringLiteral("Haus A"));
    building->SetWegzeit(10);
    building->SetCampus(QStringLiteral("Nord"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* area = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), QStringLiteral("Hof"));
    area->Raeume()->Add(room);
    area->Teams()->Add(group);
    // Supervisions live in the list of their area and not in a list of the plan, so this one is
    // stored nested inside the area.
    Add<TZETAufsicht>(area->Aufsichten());
    auto* inner = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("Q1"));
    auto* outer = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("HJ1"));
    outer->SetStart(46000);
    // The half tests that the fraction of an end time survives. It has an exact binary form, as
    // 0.5 has, so the values can be compared for equality.
    outer->SetEnde(46180.5);
    outer->SetFaktor(0.5f);
    outer->SetFaktor2(2);
    outer->SetTeam(group);
    // An entry in this list refers to a period that the plan holds itself. After loading it must
    // be the same object as in the plan's list, not a second one.
    outer->Perioden()->Add(inner);
    auto* parent = Add<TZETZeitraum>(Plan->Zeitraeume(), QStringLiteral("Z1"));
    auto* window = Add<TZETZeitraum>(Plan->Zeitraeume(), QStringLiteral("Z2"));
    window->SetFarbe(255);
    window->SetStart(46000);
    window->SetEnde(46010);
    window->SetMinStdAnzahl(2);
    window->SetMaxStdAnzahl(6);
    window->SetParentZeitraum(parent);

    for (TForm form : {TForm::Xml, TForm::Bin}) {
        SCOPED_TRACE(FormName(form));
        TMarletDataPtr<TZETPlan> copy = RoundTrip(form);
        ASSERT_EQ(copy->Teams()->Count(), 1);
        EXPECT_EQ(copy->Teams()->GetItem(0)->Email(), group->Email());
        ASSERT_EQ(copy->Gebaeude()->Count(), 1);
        EXPECT_EQ(copy->Gebaeude()->GetItem(0)->Wegzeit(), 10);
        EXPECT_EQ(copy->Gebaeude()->GetItem(0)->Campus(), QStringLiteral("Nord"));
        ASSERT_EQ(copy->Aufsichtsbereiche()->Count(), 1);
        TZETAufsichtsbereich* readArea = copy->Aufsichtsbereiche()->GetItem(0);
        EXPECT_EQ(readArea->Raeume()->Count(), 1);
        EXPECT_EQ(readArea->Teams()->Count(), 1);
        EXPECT_EQ(readArea->Aufsichten()->Count(), 1);
        ASSERT_EQ(copy->Perioden()->Count(), 2);
        // The outer period was added second and is still item 1, although "HJ1" sorts before "Q1".
        // The list keeps the order of adding.
        TZETPeriode* readOuter = copy->Perioden()->GetItem(1);
        EXPECT_EQ(readOuter->Start(), 46000);
        EXPECT_EQ(readOuter->Ende(), 46180.5);
        EXPECT_EQ(readOuter->Faktor(), 0.5f);
        EXPECT_EQ(readOuter->Faktor2(), 2.0f);
        // References are compared by address with the copy's own objects, so a link back into the
        // source plan would fail.
        EXPECT_EQ(readOuter->Team(), copy->Teams()->GetItem(0));
        ASSERT_EQ(readOuter->Perioden()->Count(), 1);
        EXPECT_EQ(readOuter->Perioden()->GetItem(0), copy->Perioden()->GetItem(0));
        ASSERT_EQ(copy->Zeitraeume()->Count(), 2);
        TZETZeitraum* readWindow = copy->Zeitraeume()->GetItem(1);
        EXPECT_EQ(readWindow->Farbe(), 255);
        EXPECT_EQ(readWindow->Start(), 46000);
        EXPECT_EQ(readWindow->Ende(), 46010);
        EXPECT_EQ(readWindow->MinStdAnzahl(), 2);
        EXPECT_EQ(readWindow->MaxStdAnzahl(), 6);
        EXPECT_EQ(readWindow->ParentZeitraum(), copy->Zeitraeume()->GetItem(0));
    }
}

// Without a time frame of its own, an area answers with the one from the plan's settings; once one
// is set, that one wins.
TEST_F(uPlandaten_Gruppen, ASupervisionAreaFallsBackToThePlanSettingsTimeFrame)
{
    auto* area = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), QStringLiteral("Hof"));
    EXPECT_EQ(area->Timeframe(), Plan->Einstellungen()->Zeitrahmen());
    auto* own = Add<TZETZeitrahmen>(Plan->Zeitrahmen());
    area->SetZeitrahmen(own);
    EXPECT_EQ(area->Timeframe(), own);
}

// The area owns its supervisions, so they go with it, and the teacher's list must lose them at the
// same moment. The supervision of the other area stays.
TEST_F(uPlandaten_Gruppen, FreeingASupervisionAreaRemovesItsSupervisionsFromTheTeachers)
{
    auto* area = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), QStringLiteral("Hof"));
    auto* other = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), QStringLiteral("Halle"));
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* first = Add<TZETAufsicht>(area->Aufsichten());
    auto* second = Add<TZETAufsicht>(area->Aufsichten());
    auto* kept = Add<TZETAufsicht>(other->Aufsichten());
    auto* last = Add<TZETAufsicht>(area->Aufsichten());
    // Two removed supervisions in a row, one kept, one more removed.
    for (TZETAufsicht* supervision : {first, second, kept, last})
        teacher->Aufsichten()->Add(supervision);

    // The teacher's list holds first, second, kept and last at 0 to 3. Taking out item 0 moves
    // second to 0, so a loop that then steps on to 1 would miss it. The clean-up has to cope with
    // such neighbours.
    Plan->Aufsichtsbereiche()->Remove(area);

    ASSERT_EQ(teacher->Aufsichten()->Count(), 1);
    EXPECT_EQ(teacher->Aufsichten()->GetItem(0), kept);
}

// Gives the same team to every kind of user tested here and then removes it. Users with a single
// reference must end with null, users with a list must lose the entry, and the users themselves
// live on.
TEST_F(uPlandaten_Gruppen, FreeingAGroupRemovesItEverywhere)
{
    auto* group = Add<TZETTeam>(Plan->Teams(), QStringLiteral("T"));
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    klasse->SetTeam(group);
    auto* curriculum = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("5"));
    curriculum->SetTeam(group);
    auto* resource = Add<TZETRessource>(Plan->Ressourcen(), QStringLiteral("Beamer"));
    resource->SetTeam(group);
    auto* period = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("HJ1"));
    period->SetTeam(group);
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* subject = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* area = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), QStringLiteral("Hof"));
    teacher->Teams()->Add(group);
    room->Teams()->Add(group);
    subject->Teams()->Add(group);
    area->Teams()->Add(group);
    TZETTermin* appointment = AddAppointment(AddLesson());
    // Here the team is a joker of an appointment, a link apart from the team lists of teachers,
    // rooms, subjects and areas.
    appointment->Joker()->Add(group);
    // Time preferences occur in two places: in the list of a teacher and as patterns in the plan.
    // The clean-up has to reach both.
    auto* preference = Add<TZETZeitpraeferenz>(teacher->Zeitpraeferenzen());
    preference->SetTeam(group);
    auto* pattern = Add<TZETZeitpraeferenz>(Plan->Zeitpraeferenzvorlagen());
    pattern->SetTeam(group);

    // From here on group must not be used. The checks below ask only the objects that referred to
    // it.
    Plan->Teams()->Remove(group);

    EXPECT_EQ(klasse->Team(), nullptr);
    EXPECT_EQ(curriculum->Team(), nullptr);
    EXPECT_EQ(resource->Team(), nullptr);
    EXPECT_EQ(period->Team(), nullptr);
    EXPECT_EQ(teacher->Teams()->Count(), 0);
    EXPECT_EQ(room->Teams()->Count(), 0);
    EXPECT_EQ(subject->Teams()->Count(), 0);
    EXPECT_EQ(area->Teams()->Count(), 0);
    EXPECT_EQ(appointment->Joker()->Count(), 0);
    EXPECT_EQ(preference->Team(), nullptr);
    EXPECT_EQ(pattern->Team(), nullptr);
}

// Removes a building, a period and a time window in turn. The class and the lesson are used again
// in later parts, so they must stay valid after each removal.
TEST_F(uPlandaten_Gruppen, FreeingABuildingAPeriodOrATimeWindowClearsItsUsers)
{
    auto* building = Add<TZETGebaeude>(Plan->Gebaeude(), QStringLiteral("Haus A"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    room->SetGebaeude(building);
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    klasse->SetGebaeude(building);
    Plan->Gebaeude()->Remove(building);
    EXPECT_EQ(room->Gebaeude(), nullptr);
    EXPECT_EQ(klasse->Gebaeude(), nullptr);

    auto* period = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("Q1"));
    auto* outer = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("HJ1"));
    outer->Perioden()->Add(period);
    // A period that lists itself must not trip over itself.
    period->Perioden()->Add(period);
    auto* curriculum = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("5"));
    curriculum->SetPeriode(period);
    klasse->SetPeriode(period);
    // The lesson and its appointment each hold a period of their own, so both references have to
    // be cleared.
    TZETVeranstaltung* lesson = AddLesson();
    lesson->SetPeriode(period);
    TZETTermin* appointment = AddAppointment(lesson);
    appointment->SetPeriode(period);
    Plan->Perioden()->Remove(period);
    // The outer period stays in the plan and only loses the entry for the removed one.
    EXPECT_EQ(outer->Perioden()->Count(), 0);
    EXPECT_EQ(curriculum->Periode(), nullptr);
    EXPECT_EQ(klasse->Periode(), nullptr);
    EXPECT_EQ(lesson->Periode(), nullptr);
    EXPECT_EQ(appointment->Periode(), nullptr);

    auto* parent = Add<TZETZeitraum>(Plan->Zeitraeume(), QStringLiteral("Z1"));
    auto* child = Add<TZETZeitraum>(Plan->Zeitraeume(), QStringLiteral("Z2"));
    // A child window only refers to its parent. Removing the parent leaves the child in the plan
    // with a null parent.
    child->SetParentZeitraum(parent);
    lesson->SetZeitraum(parent);
    klasse->SetZeitraum(parent);
    Plan->Zeitraeume()->Remove(parent);
    EXPECT_EQ(child->ParentZeitraum(), nullptr);
    EXPECT_EQ(lesson->Zeitraum(), nullptr);
    EXPECT_EQ(klasse->Zeitraum(), nullptr);
}

// A display name is the kind followed by the code in double quotes, which are part of the text.
TEST_F(uPlandaten_Gruppen, DisplayNames)
{
    EXPECT_EQ(Add<TZETTeam>(Plan->Teams(), QStringLiteral("T"))->DisplayName(), QStringLiteral("Team \"T\""));
    EXPECT_EQ(Add<TZETGebaeude>(Plan->Gebaeude(), QStringLiteral("A"))->DisplayName(), QStringLiteral("Gebäude \"A\""));
    EXPECT_EQ(Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), QStringLiteral("H"))->DisplayName(),
              QStringLiteral("Aufsichtsbereich \"H\""));
    EXPECT_EQ(Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("P"))->DisplayName(), QStringLiteral("Periode \"P\""));
    EXPECT_EQ(Add<TZETZeitraum>(Plan->Zeitraeume(), QStringLiteral("Z"))->DisplayName(),
              QStringLiteral("Zeitraum \"Z\""));
}
