/*
 * Checks the time frames of a plan: the values they derive, how they are written to and read from
 * XML, and how they are copied, cleared, looked up and removed. Each test starts with its own
 * empty plan and either adds frames by hand or loads the shared plan file. Writing is checked on
 * the raw text of the saved document, reading through the getters after a load. The
 * damaged-document test joins both ways: it saves a loaded plan, cuts out one element and expects
 * the next load to throw.
 */
#include <gtest/gtest.h>

#include <vector>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/support/TestSupport.h"

namespace {

using plantests::SaveXml;
using plantests::LoadXml;

// The elements of the plan's first time frame in the written document.
QByteArray FirstFrameXml(const QByteArray& AnXml)
{
    // The search text leaves out the closing bracket, so the tag is found even when more
    // attributes follow. The slice ends at the first closing Item tag, so an Item nested in the
    // frame would cut it short; the frame checked with it has no rows or markings.
    const qsizetype from = AnXml.indexOf("<Item Class=\"TimeFrame\"");
    const qsizetype to = AnXml.indexOf("</Item>", from);
    return AnXml.mid(from, to - from);
}

struct TZeitrahmenFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    // Expects the plan to exist already and puts the frame into its list before setting the code.
    // The returned pointer is only borrowed, so tests don't delete it.
    TZETZeitrahmen* AddFrame(const QString& ACode)
    {
        auto* frame = NewDataObject<TZETZeitrahmen>(Plan->Zeitrahmen());
        Plan->Zeitrahmen()->Add(frame);
        frame->SetKuerzel(ACode);
        return frame;
    }
};

} // namespace

using uPlandaten_Zeitrahmen = TZeitrahmenFixture;

TEST_F(uPlandaten_Zeitrahmen, ADefaultTimeFrameWritesTheRequiredNumbersAndFalseDoubleLessonPositions)
{
    TZETZeitrahmen* frame = AddFrame(QStringLiteral("Std"));
    // Both values are derived: 10 lessons of 45 minutes give 450 minutes per day, and 45 minutes
    // over 1 unit give 45 per unit.
    EXPECT_EQ(frame->MinutenProTag(), 450);
    EXPECT_FLOAT_EQ(frame->MinutenProEinheit(), 45.0f);
    EXPECT_FALSE(frame->DoppelStdPosBeachten());
    const QByteArray xml = FirstFrameXml(SaveXml(Plan.get()));
    // The false double lesson flag has to be written out as 0, because a reader takes a missing
    // element as true and the value would flip on the next load.
    for (const char* text : {"<Code>Std</Code>", "<LessonsPerDay>10</LessonsPerDay>",
                             "<MinutesPerHour>45</MinutesPerHour>", "<UnitsPerHour>1</UnitsPerHour>",
                             "<FirstHour>10</FirstHour>", "<MorningLessonTo>6</MorningLessonTo>",
                             "<DoubleLessonsPos>0</DoubleLessonsPos>"}) {
        SCOPED_TRACE(text);
        EXPECT_TRUE(xml.contains(text));
    }
    // Absence alone would also hold for an empty slice; the required elements found above show
    // that the slice really holds the frame.
    for (const char* text : {"<Name>", "<Rows>", "<Markings>", "<Positions>", "<BookAdaptive>", "<NoGapInLesson>",
                             "<LessonFitsSlot>"}) {
        SCOPED_TRACE(text);
        EXPECT_FALSE(xml.contains(text));
    }
}

TEST_F(uPlandaten_Zeitrahmen, ReadsRowsMarkingsAndTheDefaultsOfTheFile)
{
    Plan->LoadFromFile(testsupport::DataPath(QStringLiteral("plans/codes/all-codes.tesmar")));
    ASSERT_EQ(Plan->Zeitrahmen()->Count(), 2);
    TZETZeitrahmen* frame = Plan->Zeitrahmen()->GetItem(0);
    EXPECT_EQ(frame->Kuerzel(), QStringLiteral("Oberstufe"));
    EXPECT_EQ(frame->Bemerkung(), QStringLiteral("Sek II"));
    EXPECT_EQ(frame->StdProTag(), 8);
    EXPECT_EQ(frame->MinutenProStd(), 90);
    EXPECT_EQ(frame->EinheitenProStd(), 2);
    EXPECT_EQ(frame->DefaultStdSichtbar(), 7);
    EXPECT_EQ(frame->VormittagBisStd(), 4);
    EXPECT_FALSE(frame->BookAdaptive());
    EXPECT_TRUE(frame->KeinePauseInTermin());
    EXPECT_TRUE(frame->TerminPassgenau());
    // Missing from the file: true, unlike a new time frame.
    EXPECT_TRUE(frame->DoppelStdPosBeachten());
    // 8 lessons of 90 minutes give 720, and 90 minutes over 2 units give 45 per unit.
    EXPECT_EQ(frame->MinutenProTag(), 720);
    EXPECT_FLOAT_EQ(frame->MinutenProEinheit(), 45.0f);
    ASSERT_EQ(frame->Zeilen()->Count(), 1);
    TZETZeitrahmenzeile* row = frame->Zeilen()->GetItem(0);
    EXPECT_EQ(row->Bezeichnung(), QStringLiteral("1. Block"));
    EXPECT_TRUE(row->DoppelStd());
    // Times are fractions of a day: 8:00 is 8/24 and 9:30 is 9.5/24, so this row spans the 90
    // minutes of one lesson.
    EXPECT_DOUBLE_EQ(row->Start(), 8.0 / 24);
    EXPECT_DOUBLE_EQ(row->Ende(), 9.5 / 24);
    EXPECT_EQ(row->Trennlinienfarbe(), 255);
    EXPECT_EQ(row->DisplayName(), QStringLiteral("Zeitrahmenzeile \"1. Block\""));
    ASSERT_EQ(frame->Markierungen()->Count(), 1);
    TZETZeitrahmenmarkierung* marking = frame->Markierungen()->GetItem(0);
    EXPECT_EQ(marking->Farbe(), 65280);
    EXPECT_EQ(marking->Zeile(), 2);
    EXPECT_EQ(marking->Unterzeile(), 1);
    EXPECT_EQ(marking->DisplayName(), QStringLiteral("Zeitrahmenmarkierung"));
    EXPECT_EQ(frame->DisplayName(), QStringLiteral("Zeitrahmen \"Oberstufe\""));
    // Compares pointers: the teacher must refer to the very object in the plan's list, not to an
    // equal copy.
    EXPECT_EQ(Plan->Lehrer()->GetItem(0)->Zeitrahmen(), frame);

    // A stored 0 units per lesson: no division by zero, the lesson's minutes.
    TZETZeitrahmen* zero = Plan->Zeitrahmen()->GetItem(1);
    EXPECT_EQ(zero->EinheitenProStd(), 0);
    EXPECT_FALSE(zero->DoppelStdPosBeachten());
    EXPECT_FLOAT_EQ(zero->MinutenProEinheit(), 45.0f);
}

TEST_F(uPlandaten_Zeitrahmen, MissingRequiredElementsFailTheRead)
{
    Plan->LoadFromFile(testsupport::DataPath(QStringLiteral("plans/codes/all-codes.tesmar")));
    // Saving the loaded plan again gives text in the writer's own format, which the literal
    // elements below have to match exactly.
    const QByteArray xml = SaveXml(Plan.get());
    for (const char* element : {"<Code>Oberstufe</Code>", "<LessonsPerDay>8</LessonsPerDay>",
                                "<MinutesPerHour>90</MinutesPerHour>", "<UnitsPerHour>2</UnitsPerHour>",
                                "<FirstHour>7</FirstHour>", "<MorningLessonTo>4</MorningLessonTo>", "<Row>2</Row>",
                                "<Subline>1</Subline>"}) {
        SCOPED_TRACE(element);
        // A fresh copy for each round keeps the cuts from adding up, so a failed read can be put
        // down to this one element.
        QByteArray damaged = xml;
        // Without this check a text that no longer occurs would make the replacement do nothing,
        // and the missing exception would point to the reader instead.
        ASSERT_TRUE(damaged.contains(element));
        damaged.replace(element, QByteArray());
        // Each read gets a new plan, so nothing left by an earlier aborted read can affect it.
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        EXPECT_THROW(LoadXml(plan.get(), damaged), EMarletDataObjectReaderError);
    }
}

TEST_F(uPlandaten_Zeitrahmen, AssignClearAndFindKuerzel)
{
    Plan->LoadFromFile(testsupport::DataPath(QStringLiteral("plans/codes/all-codes.tesmar")));
    TZETZeitrahmen* source = Plan->Zeitrahmen()->GetItem(0);
    // Source and target get different custom IDs, so that the check after Assign can tell a kept
    // ID from a copied one.
    source->SetCustomID(QStringLiteral("extern"));
    TZETZeitrahmen* target = AddFrame(QStringLiteral("Neu"));
    target->SetCustomID(QStringLiteral("eigen"));
    target->Assign(source);
    EXPECT_EQ(target->Kuerzel(), QStringLiteral("Oberstufe"));
    EXPECT_EQ(target->StdProTag(), 8);
    EXPECT_EQ(target->Zeilen()->Count(), 1);
    // The rows are copied as objects of their own; sharing them would let a change to one frame
    // show up in the other.
    EXPECT_NE(target->Zeilen()->GetItem(0), source->Zeilen()->GetItem(0));
    EXPECT_EQ(target->Zeilen()->GetItem(0)->Bezeichnung(), QStringLiteral("1. Block"));
    EXPECT_EQ(target->Markierungen()->GetItem(0)->Zeile(), 2);
    EXPECT_TRUE(target->DoppelStdPosBeachten());
    EXPECT_EQ(target->CustomID(), QStringLiteral("eigen"));

    // Clear empties the row and marking lists but leaves simple values such as the code and the
    // lesson length as Assign set them.
    target->Clear();
    EXPECT_EQ(target->Zeilen()->Count(), 0);
    EXPECT_EQ(target->Markierungen()->Count(), 0);
    EXPECT_EQ(target->Kuerzel(), QStringLiteral("Oberstufe"));
    EXPECT_EQ(target->MinutenProStd(), 90);

    // Source and target now both carry this code, and the lookup returns the source, which was in
    // the list first. The next check shows that case matters.
    EXPECT_EQ(Plan->Zeitrahmen()->FindKuerzel(QStringLiteral("Oberstufe")), source);
    EXPECT_EQ(Plan->Zeitrahmen()->FindKuerzel(QStringLiteral("oberstufe")), nullptr);
    EXPECT_EQ(Plan->Zeitrahmen()->ListDisplayName(), QStringLiteral("Liste der Zeitrahmen"));
    EXPECT_EQ(source->Zeilen()->ListDisplayName(), QStringLiteral("Liste der Zeilen"));
    EXPECT_EQ(source->Markierungen()->ListDisplayName(), QStringLiteral("Liste der Markierungen"));
}

TEST_F(uPlandaten_Zeitrahmen, FreeingATimeFrameClearsTheObjectsThatUseIt)
{
    TZETZeitrahmen* frame = AddFrame(QStringLiteral("A"));
    // The second frame is the control: the room that uses it must keep its reference when the
    // first one goes.
    TZETZeitrahmen* other = AddFrame(QStringLiteral("B"));
    auto* teacher = NewDataObject<TZETLehrer>(Plan->Lehrer());
    Plan->Lehrer()->Add(teacher);
    teacher->SetZeitrahmen(frame);
    auto* room = NewDataObject<TZETRaum>(Plan->Raeume());
    Plan->Raeume()->Add(room);
    room->SetZeitrahmen(other);
    auto* area = NewDataObject<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche());
    Plan->Aufsichtsbereiche()->Add(area);
    area->SetZeitrahmen(frame);

    // The frame pointer must not be dereferenced from here on; the checks below only look at the
    // objects that referred to it.
    Plan->Zeitrahmen()->Remove(frame);
    EXPECT_EQ(teacher->Zeitrahmen(), nullptr);
    EXPECT_EQ(area->Zeitrahmen(), nullptr);
    EXPECT_EQ(room->Zeitrahmen(), other);
    // Without its own time frame the teacher falls back to the settings'.
    EXPECT_EQ(teacher->Timeframe(), Plan->Einstellungen()->Zeitrahmen());
}
