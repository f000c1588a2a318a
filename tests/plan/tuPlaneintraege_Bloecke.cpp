/*
 * Builds small plans and checks that lessons sharing a block identity stay linked into rings
 * through BlockNext. RingsValid walks the links of the whole plan and gives a verdict, while Ring
 * collects one ring so that its members or their order can be compared. The ring tests change
 * identities, damage links on purpose or send a damaged plan through XML, and then apply both
 * helpers. The remaining tests cover connected appointments, the bands and grades of blocks, grade
 * and subject queries, and the clearing of markers.
 */
#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>

#include <algorithm>
#include <functional>
#include <map>
#include <vector>

#include "plan/uDataUtils.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/PlanFixture.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace tuPlaneintraegeBloecke_ {

// The shared class, subject and teacher are created in SetUp, so every test starts with them
// already in a new plan. Lesson() relies on them and must not be called before SetUp has run.
struct TBloecke : plantests::TPlanFixture
{
    TZETKlasse* K11 = nullptr;
    TZETFach* M = nullptr;
    TZETLehrer* MUE = nullptr;

    void SetUp() override
    {
        K11 = B.Klasse(QStringLiteral("11a"));
        M = B.Fach(QStringLiteral("M"));
        MUE = B.Lehrer(QStringLiteral("MUE"));
    }

    // Each call adds another lesson with the same subject, class and teacher. Lessons made here
    // therefore differ only in what a test sets afterwards, such as the block identity.
    TZETVeranstaltung* Lesson() { return B.Veranstaltung(M, { K11 }, { MUE }); }

    // The ring invariant over every lesson of the plan: following BlockNext
    // from any lesson of a block visits each lesson with that identity once
    // and comes back; a lesson alone (or without identity) has no BlockNext
    // or itself.
    ::testing::AssertionResult RingsValid() const
    {
        const TZETVeranstaltungsliste* lessons = Plan()->Veranstaltungen();
        // The expected members come from the identities alone, never from the links, so a broken
        // link cannot distort what the walk below is measured against.
        std::map<QString, QSet<const TZETVeranstaltung*>> blocks;
        for (int32_t i = 0; i < lessons->Count(); ++i)
            if (!lessons->GetItem(i)->BlockID().isEmpty())
                blocks[lessons->GetItem(i)->BlockID()].insert(lessons->GetItem(i));
        for (int32_t i = 0; i < lessons->Count(); ++i) {
            const TZETVeranstaltung* start = lessons->GetItem(i);
            const TZETVeranstaltung* next = start->BlockNext();
            // The empty identity is tested first, so the map is never indexed with it. Any other
            // identity was entered by the pass above, which makes the size at least 1.
            if (start->BlockID().isEmpty() || blocks[start->BlockID()].size() == 1) {
                if (next && next != start)
                    return ::testing::AssertionFailure() << "lesson " << i << " alone but linked";
                continue;
            }
            const QSet<const TZETVeranstaltung*>& members = blocks[start->BlockID()];
            QSet<const TZETVeranstaltung*> seen { start };
            const TZETVeranstaltung* current = start;
            // The number of steps is bounded by the block size, so damaged links cannot keep the
            // walk going. In a block of three, the steps lead to the second lesson, the third and
            // back to the start, where the loop ends.
            for (qsizetype steps = 0; steps < members.size(); ++steps) {
                current = current->BlockNext();
                if (!current || !members.contains(current))
                    return ::testing::AssertionFailure() << "ring of lesson " << i << " leaves its block";
                // This has to come before the check for repeats: the start is in the set of seen
                // lessons from the outset, and a proper return to it would otherwise be reported
                // as a second visit.
                if (current == start)
                    break;
                // Catches a cycle that excludes the start, such as x to y and y to itself.
                if (seen.contains(current))
                    return ::testing::AssertionFailure()
                        << "ring of lesson " << i << " visits a lesson twice";
                seen.insert(current);
            }
            // A ring that closes too early ends here: x to y and back to x in a block of three
            // returns to the start, but the seen set lacks the third lesson.
            if (current != start || seen != members)
                return ::testing::AssertionFailure()
                    << "ring of lesson " << i << " misses lessons of its block";
        }
        return ::testing::AssertionSuccess();
    }

    // The lessons of the ring from V on, in ring order.
    static std::vector<TZETVeranstaltung*> Ring(TZETVeranstaltung* V)
    {
        std::vector<TZETVeranstaltung*> ring { V };
        // A null link ends the walk, so a lesson without a successor gives a ring of one. The
        // limit of 100 ends it when the links run into a cycle that never comes back to V.
        for (TZETVeranstaltung* next = V->BlockNext(); next && next != V && ring.size() < 100;
             next = next->BlockNext())
            ring.push_back(next);
        return ring;
    }
};

} // namespace tuPlaneintraegeBloecke_

using uPlaneintraegeBloecke = tuPlaneintraegeBloecke_::TBloecke;

TEST_F(uPlaneintraegeBloecke, RingsStayValidThroughAddRemoveAndRebuild)
{
    // x, y, z, w in the order of the plan's (sorted) lesson list.
    std::vector<TZETVeranstaltung*> l = { Lesson(), Lesson(), Lesson(), Lesson() };
    // The positions are asked for only after all four lessons exist, since a sorted list may place
    // a later lesson before an earlier one.
    std::sort(l.begin(), l.end(), [this](TZETVeranstaltung* a, TZETVeranstaltung* b) {
        return Plan()->Veranstaltungen()->IndexOf(a) < Plan()->Veranstaltungen()->IndexOf(b);
    });
    TZETVeranstaltung* x = l[0];
    TZETVeranstaltung* y = l[1];
    TZETVeranstaltung* z = l[2];
    TZETVeranstaltung* w = l[3];
    TZETVeranstaltung* v = nullptr;
    using TRing = std::vector<TZETVeranstaltung*>;
    // One change to the plan and the ring expected after it. The steps share the same lessons and
    // build on each other, so moving, dropping or inserting one changes what the later ones must
    // expect.
    struct TStep
    {
        const char* What;
        // Runs before the expected ring is evaluated. Both are callables that capture by
        // reference, because v is still null while the table is built and gets its lesson only in
        // the step that creates it.
        std::function<void()> Do;
        TZETVeranstaltung* From;
        // The ring from From on; with Ordered off only its members count.
        std::function<TRing()> Ring;
        bool Ordered;
    };
    // The blocks develop as follows: B grows to x, y, z and shrinks to x, z; C gets w and y; w
    // moves to B, leaving y alone in C; v joins B and z goes. At the end B holds x, w, v and C
    // holds y. After the step that removes z, no later step may use that pointer.
    const TStep steps[] = {
        { "first lesson of block B", [&] { x->SetBlockID(QStringLiteral("B")); }, x,
            [&] { return TRing { x }; }, true },
        { "second joins", [&] { y->SetBlockID(QStringLiteral("B")); }, x,
            [&] {
                return TRing { x, y };
            },
            true },
        // Each new lesson goes after the last of the ring, before the first.
        { "third joins", [&] { z->SetBlockID(QStringLiteral("B")); }, x,
            [&] {
                return TRing { x, y, z };
            },
            true },
        { "the middle one leaves", [&] { y->SetBlockID(QString()); }, x,
            [&] {
                return TRing { x, z };
            },
            true },
        { "it founds block C with another",
            [&] {
                w->SetBlockID(QStringLiteral("C"));
                y->SetBlockID(QStringLiteral("C"));
            },
            w,
            [&] {
                return TRing { w, y };
            },
            true },
        { "a lesson moves from C to B", [&] { w->SetBlockID(QStringLiteral("B")); }, x,
            [&] {
                return TRing { x, z, w };
            },
            false },
        { "a new lesson joins B",
            [&] {
                v = Lesson();
                v->SetBlockID(QStringLiteral("B"));
            },
            x,
            [&] {
                return TRing { x, z, w, v };
            },
            false },
        { "a lesson of B is freed", [&] { Plan()->Veranstaltungen()->Remove(z); }, x,
            [&] {
                return TRing { x, w, v };
            },
            false },
        { "the rings are rebuilt", [&] { ErneuereBlockverkettung(Plan()); }, x,
            [&] {
                return TRing { x, w, v };
            },
            false },
        { "the last lesson of C is alone", [] {}, y, [&] { return TRing { y }; }, true },
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        step.Do();
        EXPECT_TRUE(RingsValid());
        TRing expected = step.Ring();
        // For a lesson on its own this is stricter than RingsValid, which also accepts a link to
        // itself: here the link must be null.
        if (expected.size() == 1) {
            EXPECT_EQ(step.From->BlockNext(), nullptr);
            continue;
        }
        TRing actual = Ring(step.From);
        // Where the position of a joining lesson is left open, both sides are sorted by address,
        // which reduces the comparison to the members. Sorting only one side would make equal
        // rings look different.
        if (!step.Ordered) {
            std::sort(actual.begin(), actual.end());
            std::sort(expected.begin(), expected.end());
        }
        EXPECT_EQ(actual, expected);
    }
}

TEST_F(uPlaneintraegeBloecke, BrokenRingsAreRebuiltFromTheIdentities)
{
    std::vector<TZETVeranstaltung*> lessons;
    for (int i = 0; i < 5; ++i)
        lessons.push_back(Lesson());
    // Block B gets lessons 0, 2 and 4, block C gets 1 and 3. The blocks interleave in creation
    // order, so neighbours among these lessons belong to different blocks.
    for (int i : { 0, 2, 4 })
        lessons[size_t(i)]->SetBlockID(QStringLiteral("B"));
    lessons[1]->SetBlockID(QStringLiteral("C"));
    lessons[3]->SetBlockID(QStringLiteral("C"));
    ASSERT_TRUE(RingsValid());
    // What an old file may hold: links into another block, a link to
    // itself, a chain that stops.
    lessons[0]->SetBlockNext(lessons[1]);
    lessons[1]->SetBlockNext(lessons[1]);
    lessons[2]->SetBlockNext(nullptr);
    lessons[3]->SetBlockNext(lessons[4]);
    // Makes sure that the links set above really count as broken; without this the check after the
    // rebuild could pass without any repair.
    ASSERT_FALSE(RingsValid());
    ErneuereBlockverkettung(Plan());
    EXPECT_TRUE(RingsValid());
    // The identities were left untouched, so the rebuilt rings must have the sizes they had before
    // the damage: three for B and two for C.
    EXPECT_EQ(Ring(lessons[0]).size(), 3u);
    EXPECT_EQ(Ring(lessons[1]).size(), 2u);
}

TEST_F(uPlaneintraegeBloecke, ConnectedAppointmentsAndBlockLessons)
{
    std::vector<TZETVeranstaltung*> lessons;
    std::vector<TZETTermin*> first;
    std::vector<TZETTermin*> second;
    for (int i = 0; i < 3; ++i) {
        TZETVeranstaltung* lesson = Lesson();
        first.push_back(B.Termin(lesson, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45)));
        second.push_back(B.Termin(lesson, TZETDay::zetTuesday, plantests::Uhr(8, 0), plantests::Uhr(8, 45)));
        // The appointments exist before the identity is set, and with true as the last argument
        // they get identities too. These add a dot and a number to the block's identity: Monday's
        // appointment reads B7.1 and Tuesday's B7.2.
        SetzeVeranstaltungBlockID(lesson, QStringLiteral("B7"), true);
        lessons.push_back(lesson);
    }
    ASSERT_EQ(first[1]->BlockID(), QStringLiteral("B7.1"));
    EXPECT_EQ(ErzeugeTerminBlockID(second[2]), QStringLiteral("B7.2"));

    // The smart pointer takes over the returned list. The appointment asked for comes first,
    // followed by those of the other lessons with the same identity B7.1; the Tuesday appointment
    // of the same lesson has B7.2 and stays out.
    TMarletDataPtr<TZETTerminliste> connected(GetVerbundeneTermine(first[1]));
    ASSERT_EQ(connected->Count(), 3);
    EXPECT_EQ(connected->GetItem(0), first[1]);
    EXPECT_TRUE(connected->Contains(first[0]));
    EXPECT_TRUE(connected->Contains(first[2]));
    EXPECT_FALSE(connected->Contains(second[1]));

    // An identity of another block is searched in the whole plan.
    TZETVeranstaltung* other = Lesson();
    TZETTermin* foreign = B.Termin(other, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    foreign->SetBlockID(QStringLiteral("B7.1"));
    // The list is refilled, not extended: it held three appointments and now holds four, the
    // foreign one in front and the three with B7.1 behind it.
    SammleVerbundeneTermine(foreign, connected.get());
    EXPECT_EQ(connected->Count(), 4);
    EXPECT_EQ(connected->GetItem(0), foreign);
    // Without an identity an appointment is connected to itself only, and a null appointment
    // leaves the list empty.
    foreign->SetBlockID(QString());
    SammleVerbundeneTermine(foreign, connected.get());
    EXPECT_EQ(connected->Count(), 1);
    SammleVerbundeneTermine(nullptr, connected.get());
    EXPECT_EQ(connected->Count(), 0);

    TMarletDataPtr<TZETVeranstaltungsliste> block(NewDataList<TZETVeranstaltungsliste>(nullptr, false));
    GetBlockVeranstaltungen(lessons[2], block.get());
    ASSERT_EQ(block->Count(), 3);
    // Sorted in the order of the lesson list.
    lessons[0]->SetBlockIndex(3);
    lessons[1]->SetBlockIndex(2);
    lessons[2]->SetBlockIndex(1);
    // The indexes run against the order of creation, 3, 2, 1, so the last lesson created has the
    // lowest index and must come first, whichever lesson of the block is asked.
    GetBlockVeranstaltungen(lessons[0], block.get());
    EXPECT_EQ(block->GetItem(0), lessons[2]);
    EXPECT_EQ(block->GetItem(2), lessons[0]);
    // This lesson has no block identity and still yields a list of one.
    GetBlockVeranstaltungen(other, block.get());
    EXPECT_EQ(block->Count(), 1);
}

TEST_F(uPlaneintraegeBloecke, BandsAndGradesOfBlocks)
{
    auto* lk = plantests::AddSchluessel<TZETUnterrichtsart>(
        Plan()->Verzeichnisse()->Unterrichtsarten(), QStringLiteral("LK"));
    auto* gk = plantests::AddSchluessel<TZETUnterrichtsart>(
        Plan()->Verzeichnisse()->Unterrichtsarten(), QStringLiteral("GK"));
    TZETKlasse* k12b = B.Klasse(QStringLiteral("12b"));
    TZETKlasse* k5a = B.Klasse(QStringLiteral("5a"));
    K11->SetStufe(11);
    struct TBlock
    {
        const char* Name;
        TZETUnterrichtsart* Art;
        TZETKlasse* Klasse;
        int32_t Band;
        int32_t Stufe;
    };
    // Both LK blocks expect band 1 and the GK block band 2, so the band goes with the kind of
    // course and is no running number. The grades of 11a and 12b replace the 3 that every block
    // starts with, while the block of 5a keeps it. The block without a class stands last, so its
    // removal does not shift the indexes used in the final loop.
    const TBlock blocks[] = {
        { "L1", lk, K11, 1, 11 },
        { "G1", gk, k12b, 2, 12 },
        { "L2", lk, k5a, 1, 3 },
        { "X", gk, nullptr, 0, 0 },
    };
    std::vector<TZETVeranstaltung*> lessons;
    for (const TBlock& b : blocks) {
        auto* block = plantests::AddTo<TZETBlock>(Plan()->Blockungen());
        block->SetName(QString::fromLatin1(b.Name));
        block->Set_Art(b.Art);
        block->SetKlasse(b.Klasse);
        block->SetStufe(3);
        TZETVeranstaltung* lesson = Lesson();
        // The lesson carries the block's name as its identity; this is the only tie between the
        // two, through which the lesson receives the band of its block.
        lesson->SetBlockID(QString::fromLatin1(b.Name));
        lessons.push_back(lesson);
    }
    NummeriereBlockKursarten(Plan());
    SetzeBlockStufen(Plan());
    // The block without class is gone; the others keep their order.
    ASSERT_EQ(Plan()->Blockungen()->Count(), 3);
    for (int32_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(blocks[i].Name);
        EXPECT_EQ(Plan()->Blockungen()->GetItem(i)->Band(), blocks[i].Band);
        EXPECT_EQ(lessons[size_t(i)]->Band(), blocks[i].Band);
        EXPECT_EQ(Plan()->Blockungen()->GetItem(i)->Stufe(), blocks[i].Stufe);
    }
}

TEST_F(uPlaneintraegeBloecke, GradesSubjectsAndMarkers)
{
    K11->SetStufe(11);
    TZETKlasse* k12 = B.Klasse(QStringLiteral("12"));
    k12->SetStufe(12);
    TZETRaum* room = B.Raum(QStringLiteral("R1"));
    // This one lesson ties class, teacher, room and subject together. Through its class 11a the
    // other three count as being in grade 11.
    TZETVeranstaltung* lesson = B.Veranstaltung(M, { K11 }, { MUE }, { room });
    TZETTermin* appointment
        = B.Termin(lesson, TZETDay::zetMonday, plantests::Uhr(8, 0), plantests::Uhr(8, 45));
    TZETLehrer* other = B.Lehrer(QStringLiteral("SCH"));
    struct TCase
    {
        const char* Name;
        TZETDataObject* Objekt;
        int32_t Stufe;
        bool In;
    };
    // Grade 12 has a class but no lesson, so the teacher is not in it. A null object belongs to no
    // grade.
    const TCase cases[] = {
        { "class of the grade", K11, 11, true },
        { "class of another grade", K11, 12, false },
        { "teacher of a class", MUE, 11, true },
        { "teacher of no class of it", MUE, 12, false },
        { "room of a lesson", room, 11, true },
        { "subject of a lesson", M, 11, true },
        { "teacher without lessons", other, 11, false },
        { "nothing", nullptr, 11, false },
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(IstInStufe(c.Objekt, c.Stufe), c.In);
    }

    // The subject comes from the teacher's own list of subjects, which is filled here separately
    // from the lesson.
    auto* subject = plantests::AddTo<TZETLehrerfach>(MUE->Faecher());
    subject->SetFach(M);
    EXPECT_TRUE(LehrerHatFach(MUE, M));
    EXPECT_FALSE(LehrerHatFach(other, M));
    // The two lists may be of different kinds. The lesson's classes share 11a with the plan's
    // classes, whereas teachers and classes have no object in common.
    EXPECT_TRUE(HatGemeinsameObjekte(lesson->Klassen(), Plan()->Klassen()));
    EXPECT_FALSE(HatGemeinsameObjekte(lesson->Lehrer(), Plan()->Klassen()));

    EXPECT_EQ(GetAnredeText(1), QStringLiteral("Herr"));
    EXPECT_EQ(GetAnredeText(2), QStringLiteral("Frau"));
    EXPECT_EQ(GetAnredeText(0), QString());

    // The tags are set to values other than 0 first, otherwise the checks for 0 at the end would
    // pass without any clearing.
    appointment->SetTag(5);
    TZETLehrerfehlzeit* absence
        = B.Lehrerfehlzeit(MUE, plantests::DatumUhr(2025, 9, 8, 8, 0), plantests::DatumUhr(2025, 9, 8, 9, 0));
    absence->SetTag(6);
    TZETVertretung* change = B.Entfall(appointment, plantests::Datum(2025, 9, 8));
    change->SetTag(7);
    LoescheTerminMarkierungen(Plan());
    LoescheFehlzeitMarkierungen(Plan());
    LoescheAenderungMarkierungen(Plan());
    EXPECT_EQ(appointment->Tag(), 0);
    EXPECT_EQ(absence->Tag(), 0);
    EXPECT_EQ(change->Tag(), 0);
}

TEST_F(uPlaneintraegeBloecke, OlderFilesWithBrokenRingsAreRepairedOnReading)
{
    std::vector<TZETVeranstaltung*> lessons;
    for (int i = 0; i < 4; ++i) {
        lessons.push_back(Lesson());
        lessons.back()->SetBlockID(i < 3 ? QStringLiteral("B") : QStringLiteral("C"));
    }
    // Links as a damaged older file may hold them.
    lessons[0]->SetBlockNext(lessons[3]);
    lessons[1]->SetBlockNext(lessons[1]);
    lessons[2]->SetBlockNext(nullptr);
    lessons[3]->SetBlockNext(lessons[0]);
    // The damage must be real before saving, or the reading below would have nothing to repair.
    ASSERT_FALSE(RingsValid());
    QByteArray xml = plantests::SaveXml(Plan());
    const QRegularExpression release(QStringLiteral("<DataformatRelease>[^<]*</DataformatRelease>"));
    QString text = QString::fromUtf8(xml);
    // A replacement without a match changes nothing and reports nothing, so the element has to be
    // found first; otherwise the text would be read with its own release number instead of the
    // older one.
    ASSERT_TRUE(text.contains(release));
    text.replace(release, QStringLiteral("<DataformatRelease>6.0.80</DataformatRelease>"));

    // The text is read into a plan of its own, so what is checked below comes from reading and not
    // from the damaged lessons in memory.
    plantests::TPlanBuilder fresh;
    plantests::LoadXml(fresh.Plan(), text.toUtf8());
    const TZETVeranstaltungsliste* read = fresh.Plan()->Veranstaltungen();
    ASSERT_EQ(read->Count(), 4);
    int32_t inB = 0;
    for (int32_t i = 0; i < read->Count(); ++i) {
        const TZETVeranstaltung* lesson = read->GetItem(i);
        if (lesson->BlockID() == QStringLiteral("B")) {
            ++inB;
            // Three steps lead round the ring of B.
            const TZETVeranstaltung* third = lesson->BlockNext()->BlockNext()->BlockNext();
            EXPECT_EQ(third, lesson);
            // Three steps from a lesson linked to itself also end at that lesson, so this check is
            // needed to tell a ring of three from a self-link.
            EXPECT_NE(lesson->BlockNext(), lesson);
            EXPECT_EQ(lesson->BlockNext()->BlockID(), QStringLiteral("B"));
        } else {
            EXPECT_EQ(lesson->BlockNext(), nullptr);
        }
    }
    // Without this count, lessons that lost their identity on reading would take the other branch
    // and B would go unchecked.
    EXPECT_EQ(inB, 3);
}
