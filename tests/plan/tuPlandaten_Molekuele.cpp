/*
 * Checks how a plan groups appointments into molecules, whose atoms are appointments that share a
 * block identity. The fixture builds a small plan of classes, teachers and rooms, and the tests
 * hang lessons and appointments on it. Grouping is reached two ways: by an explicit Update over
 * the plan, and by changes to an appointment or its lesson, which regroup at once unless updates
 * are locked. Results are compared as code strings, so both the content and the order of a
 * molecule's lists count. The last test follows the lock through a plan load, including one that
 * fails.
 */
#include <gtest/gtest.h>

#include <QStringList>

#include <functional>
#include <type_traits>
#include <vector>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"

namespace {

// Plan has to stay the first member: the initializers below it run in declaration order and
// already add to the plan's lists. The other members are plain pointers to objects in those lists.
// GoogleTest builds a new fixture for each test, so changes don't carry over between tests.
struct TMoleculeFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};
    TZETKlasse* K5a = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    TZETKlasse* K5b = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5b"));
    TZETLehrer* A = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("A"));
    TZETLehrer* B = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("B"));
    TZETRaum* R1 = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    TZETRaum* R2 = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R2"));

    // The list is both the argument for creating the object and the place it is added to. The base
    // check is made at compile time, so types without a code, such as appointments, can use the
    // helper too; ACode is then ignored.
    template <class T, class L>
    T* Add(L* AList, const QString& ACode = QString())
    {
        T* item = NewDataObject<T>(AList);
        AList->Add(item);
        if constexpr (std::is_base_of_v<TZETStammobjekt, T>)
            item->SetKuerzel(ACode);
        return item;
    }
    // A null class gives a lesson without classes. The block identity is set only after the lesson
    // is in the plan's list.
    TZETVeranstaltung* Lesson(TZETKlasse* AKlasse, const QString& ABlockID = QString())
    {
        // Classes first: the plan's sorted list places the lesson by them.
        auto* lesson = NewDataObject<TZETVeranstaltung>(Plan->Veranstaltungen());
        if (AKlasse)
            lesson->Klassen()->Add(AKlasse);
        Plan->Veranstaltungen()->Add(lesson);
        lesson->SetBlockID(ABlockID);
        return lesson;
    }
    // The block identity is set before the teachers because adding a teacher can already form the
    // molecule, and the grouping then needs to know the identity. Without teachers or rooms the
    // appointment stays bare.
    TZETTermin* Appointment(TZETVeranstaltung* ALesson, const QString& ABlockID,
                            std::vector<TZETLehrer*> ATeachers = {}, std::vector<TZETRaum*> ARooms = {})
    {
        auto* appointment = Add<TZETTermin>(ALesson->Termine());
        appointment->SetBlockID(ABlockID);
        for (TZETLehrer* teacher : ATeachers)
            appointment->Lehrer()->Add(teacher);
        for (TZETRaum* room : ARooms)
            appointment->Raeume()->Add(room);
        return appointment;
    }
    // Joins the codes with blanks in list order, so a comparison also fails on a wrong order or a
    // duplicate. The cast is unchecked: the list may hold only objects derived from
    // TZETStammobjekt. An empty list gives an empty string.
    static QString Codes(const TMarletDataList* AList)
    {
        QStringList codes;
        for (int32_t i = 0; i < AList->Count(); ++i)
            codes << static_cast<TZETStammobjekt*>(AList->Item(i))->Kuerzel();
        return codes.join(QLatin1Char(' '));
    }
    QByteArray SaveXml()
    {
        TMarletMemoryStream stream;
        Plan->SaveToXMLStream(stream);
        return stream.ToByteArray();
    }
};

using uPlandaten_Molekuele = TMoleculeFixture;

} // namespace

// Members are the classes and teachers of the atoms, Resources the same with the rooms added. Both
// are gathered atom by atom, the lesson's classes first, and a code that is already there is not
// repeated.
TEST_F(uPlandaten_Molekuele, AppointmentsSharingABlockIdentityFormOneMolecule)
{
    struct TCase
    {
        const char* What;
        // Builds the plan and returns the appointment whose molecule is checked.
        std::function<TZETTermin*()> Build;
        int32_t Molecules;
        int32_t Atoms;
        const char* Members;
        const char* Resources;
    };
    const std::vector<TCase> cases = {
        {"an appointment without identity is a molecule of its own",
         [this] {
             TZETVeranstaltung* lesson = Lesson(K5a);
             TZETTermin* first = Appointment(lesson, QString(), {A}, {R1});
             // Same lesson, but both identities are empty. Empty ones don't match each other, so
             // there are two molecules and B stays out of the first.
             Appointment(lesson, QString(), {B});
             return first;
         },
         2, 1, "5a A", "5a A R1"},
        {"two lessons of one block: classes and teachers once, in order, rooms as resources",
         [this] {
             TZETVeranstaltung* first = Lesson(K5a, QStringLiteral("X"));
             TZETVeranstaltung* second = Lesson(K5b, QStringLiteral("X"));
             // The first atom gives 5a, A and R1. The second adds 5b, skips A, adds B and R2 and
             // skips R1, which makes \"5a A R1 5b B R2\". The X.2 appointment is the second
             // molecule.
             TZETTermin* t = Appointment(first, QStringLiteral("X.1"), {A}, {R1});
             Appointment(second, QStringLiteral("X.1"), {A, B}, {R2, R1});
             Appointment(second, QStringLiteral("X.2"), {B});
             return t;
         },
         2, 2, "5a A 5b B", "5a A R1 5b B R2"},
        {"an identity of another block is searched in the whole plan",
         [this] {
             TZETVeranstaltung* first = Lesson(K5a, QStringLiteral("X"));
             TZETVeranstaltung* other = Lesson(K5b);
             // Q.1 doesn't belong to the lesson's block X, and the other lesson has no block at
             // all, yet both appointments end up in one molecule.
             TZETTermin* t = Appointment(first, QStringLiteral("Q.1"), {A});
             Appointment(other, QStringLiteral("Q.1"), {B});
             return t;
         },
         1, 2, "5a A 5b B", "5a A 5b B"},
        // The first appointment's group is its block ring, the second one's the
        // whole plan: the shared atom belongs to the later molecule.
        {"groups that overlap",
         [this] {
             TZETVeranstaltung* first = Lesson(K5a, QStringLiteral("X"));
             TZETVeranstaltung* other = Lesson(K5b, QStringLiteral("W"));
             Appointment(first, QStringLiteral("X.1"), {A});
             // Starting from X.1 in block X finds only the first appointment. Starting from the
             // one in block W finds both, itself first, hence \"5b B 5a A\" with two atoms while
             // the count stays at 2.
             return Appointment(other, QStringLiteral("X.1"), {B});
         },
         2, 2, "5b B 5a A", "5b B 5a A"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The cases share one plan. Lessons of the case before would otherwise be counted in the
        // molecules of this one.
        Plan->Veranstaltungen()->Clear();
        TZETTermin* checked = c.Build();
        Plan->Molecules()->Update();
        EXPECT_EQ(Plan->Molecules()->Count(), c.Molecules);
        TZETMolecule* molecule = checked->Molecule();
        ASSERT_NE(molecule, nullptr);
        EXPECT_EQ(molecule->Atoms()->Count(), c.Atoms);
        EXPECT_EQ(molecule->Atoms()->GetItem(0), checked);
        EXPECT_EQ(Codes(molecule->Members()), QString::fromLatin1(c.Members));
        EXPECT_EQ(Codes(molecule->Resources()), QString::fromLatin1(c.Resources));
        // Every appointment of the plan has a molecule that holds it.
        for (int32_t i = 0; i < Plan->Veranstaltungen()->Count(); ++i) {
            TZETTerminliste* appointments = Plan->Veranstaltungen()->GetItem(i)->Termine();
            for (int32_t j = 0; j < appointments->Count(); ++j) {
                ASSERT_NE(appointments->GetItem(j)->Molecule(), nullptr);
                EXPECT_TRUE(appointments->GetItem(j)->Molecule()->Atoms()->Contains(appointments->GetItem(j)));
            }
        }
    }
}

// The steps build on each other and can't be reordered. The molecule pointer is taken once and
// read after each step, so an incremental update has to refill the existing molecule and not
// replace it.
TEST_F(uPlandaten_Molekuele, IncrementalUpdatesFollowTheAppointmentsUnlessLocked)
{
    TZETVeranstaltung* first = Lesson(K5a, QStringLiteral("X"));
    TZETVeranstaltung* second = Lesson(K5b, QStringLiteral("X"));
    TZETTermin* t1 = Appointment(first, QStringLiteral("X.1"), {A});
    TZETTermin* t2 = Appointment(second, QStringLiteral("X.1"), {A});
    Plan->Molecules()->Update();
    TZETMolecule* molecule = t1->Molecule();
    ASSERT_EQ(molecule, t2->Molecule());

    struct TStep
    {
        const char* What;
        std::function<void()> Do;
        const char* Members;
        int32_t Atoms;
    };
    const std::vector<TStep> steps = {
        // The group is taken anew from the changed appointment, which comes first.
        {"a teacher added to an atom", [&] { t2->Lehrer()->Add(B); }, "5b A B 5a", 2},
        {"while locked nothing changes",
         [&] {
             // Unlocking does not catch up on the changes made meanwhile: the members still show A
             // although no atom has that teacher any more. The next step brings the lists up to
             // date.
             Plan->Molecules()->SetLockUpdate(true);
             t1->Lehrer()->Clear();
             t2->Lehrer()->Clear();
             t1->Lehrer()->Add(B);
             Plan->Molecules()->SetLockUpdate(false);
         },
         "5b A B 5a", 2},
        {"the lesson's classes updated", [&] {
             TMarletDataPtr<TZETKlassenliste> none(NewDataList<TZETKlassenliste>(nullptr, false));
             // Now t2 gives neither class nor teacher and t1 gives 5a and B, so \"5a B\" remains,
             // still with two atoms.
             second->SetKlassen(none.get());
         },
         "5a B", 2},
        {"an atom removed", [&] { Plan->Molecules()->RemoveTermin(t2); }, "5a B", 1},
        {"the last atom removed leaves an empty molecule", [&] { Plan->Molecules()->RemoveTermin(t1); }, "5a B", 0},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        step.Do();
        EXPECT_EQ(Codes(molecule->Members()), QString::fromLatin1(step.Members));
        EXPECT_EQ(molecule->Atoms()->Count(), step.Atoms);
    }
    // The molecule without atoms stays in the plan's list and keeps its last members.
    EXPECT_EQ(Plan->Molecules()->Count(), 1);
}

TEST_F(uPlandaten_Molekuele, ANewAppointmentGetsAMoleculeWhenAnObjectIsAdded)
{
    TZETVeranstaltung* lesson = Lesson(K5a);
    TZETTermin* appointment = Appointment(lesson, QString());
    EXPECT_EQ(appointment->Molecule(), nullptr);
    // No Update is called here; adding the teacher alone creates the molecule, which also takes in
    // the lesson's class.
    appointment->Lehrer()->Add(A);
    ASSERT_NE(appointment->Molecule(), nullptr);
    EXPECT_EQ(Codes(appointment->Molecule()->Members()), QStringLiteral("5a A"));
    EXPECT_EQ(Plan->Molecules()->Count(), 1);
}

TEST_F(uPlandaten_Molekuele, FreeingAnAppointmentLeavesNoAtomBehind)
{
    TZETVeranstaltung* first = Lesson(K5a, QStringLiteral("X"));
    TZETVeranstaltung* second = Lesson(K5b, QStringLiteral("X"));
    TZETTermin* t1 = Appointment(first, QStringLiteral("X.1"), {A});
    Appointment(second, QStringLiteral("X.1"), {B});
    Plan->Molecules()->Update();
    TZETMolecule* molecule = t1->Molecule();
    // Removing the lesson takes its appointment along, and the molecule loses that atom and its
    // members 5b and B without an Update.
    Plan->Veranstaltungen()->Remove(second);
    EXPECT_EQ(molecule->Atoms()->Count(), 1);
    EXPECT_EQ(Codes(molecule->Members()), QStringLiteral("5a A"));
    Plan->Molecules()->Update();
    EXPECT_EQ(Plan->Molecules()->Count(), 1);
}

TEST_F(uPlandaten_Molekuele, APlanLoadRebuildsTheMoleculesOnceAtTheEnd)
{
    TZETVeranstaltung* first = Lesson(K5a, QStringLiteral("X"));
    TZETVeranstaltung* second = Lesson(K5b, QStringLiteral("X"));
    Appointment(first, QStringLiteral("X.1"), {A}, {R1});
    Appointment(second, QStringLiteral("X.1"), {B}, {R2});
    Appointment(second, QString(), {B});
    // An older format, so that the version fix-ups run while the file is
    // still being read.
    QByteArray xml = SaveXml();
    xml.replace("<DataformatRelease>6.0.173</DataformatRelease>", "<DataformatRelease>6.0.134</DataformatRelease>");

    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    std::vector<bool> lockedDuringRead;
    std::vector<int32_t> moleculesDuringRead;
    // Runs once for each of the two fix-ups and notes the state in the middle of the read: updates
    // locked and no molecule built yet.
    copy->OnVersionFixup = [&](int) {
        lockedDuringRead.push_back(copy->Molecules()->LockUpdate());
        moleculesDuringRead.push_back(copy->Molecules()->Count());
    };
    TMarletMemoryStream stream;
    stream.WriteBuffer(xml.constData(), xml.size());
    // Writing leaves the position behind the data; the load has to start at the first byte.
    stream.SetPosition(0);
    copy->LoadFromXMLStream(stream);
    EXPECT_EQ(lockedDuringRead, (std::vector<bool>{true, true}));
    EXPECT_EQ(moleculesDuringRead, (std::vector<int32_t>{0, 0}));
    EXPECT_FALSE(copy->Molecules()->LockUpdate());
    // Two appointments share X.1 and the third has no identity, which makes at least two
    // molecules.
    EXPECT_GE(copy->Molecules()->Count(), 2);
    for (int32_t i = 0; i < copy->Veranstaltungen()->Count(); ++i) {
        TZETTerminliste* appointments = copy->Veranstaltungen()->GetItem(i)->Termine();
        for (int32_t j = 0; j < appointments->Count(); ++j) {
            ASSERT_NE(appointments->GetItem(j)->Molecule(), nullptr);
            EXPECT_TRUE(appointments->GetItem(j)->Molecule()->Atoms()->Contains(appointments->GetItem(j)));
        }
    }

    // A read that fails unlocks the updates too.
    QByteArray broken = xml;
    // The text to replace is 6.0.134, since xml was already changed above. The load refuses format
    // 6.0.999 with an exception.
    broken.replace("<DataformatRelease>6.0.134</DataformatRelease>", "<DataformatRelease>6.0.999</DataformatRelease>");
    TMarletMemoryStream bad;
    bad.WriteBuffer(broken.constData(), broken.size());
    bad.SetPosition(0);
    EXPECT_THROW(copy->LoadFromXMLStream(bad), EMarletException);
    EXPECT_FALSE(copy->Molecules()->LockUpdate());
}
