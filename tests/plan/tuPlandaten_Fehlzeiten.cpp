/*
 * Tests the absences of classes, teachers and rooms that a plan keeps in one common list. The
 * tests build objects in the fixture's Plan, link them by hand and then save, sort, copy or remove
 * them. A link has two sides: the absence points to the absent object, and that object has its own
 * list of absences. The setters do not fill that list, so tests that need both sides add the
 * absence there themselves. Start times come from At, and tests of the modification stamp replace
 * the clock.
 */
#include <functional>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "tests/plan/ChangesFixture.h"

namespace tuPlandaten_Fehlzeiten_ {

using namespace changestest;

using uPlandaten_Fehlzeiten = TPlanFixture;

namespace {

// Gives a full hour of a day in March 2026, so At(2, 8) is 2 March 2026, 08:00, and sorts after
// At(1, 8).
double At(int Day, int Hour)
{
    return platform::EncodeDateTime(2026, 3, Day, Hour, 0, 0, 0);
}

} // namespace

// Builds one absence of each kind with its links, stores the plan in both forms and compares the
// copy with the original, first as a whole and then value by value.
TEST_F(uPlandaten_Fehlzeiten, EveryKindRoundTripsThroughXmlAndBinary)
{
    auto* mue = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* r1 = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* r2 = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R2"));
    auto* course = Add<TZETVeranstaltung>(Plan->Veranstaltungen());

    auto* classAbsence = Add<TZETKlassenfehlzeit>(Plan->Fehlzeiten());
    classAbsence->SetStart(At(2, 8));
    classAbsence->SetEnde(At(2, 12));
    classAbsence->SetKlasse(klasse);
    classAbsence->SetKurs(course);
    classAbsence->SetNotPublic(true);
    klasse->Fehlzeiten()->Add(classAbsence);
    auto* teacherAbsence = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    teacherAbsence->SetStart(At(2, 8));
    teacherAbsence->SetBemerkung(QStringLiteral("Klassenfahrt"));
    teacherAbsence->SetLehrer(mue);
    // Links one absence to another in the same list, so the reader has to resolve a reference
    // between two items of that list.
    teacherAbsence->SetKlassenFehlzeit(classAbsence);
    teacherAbsence->SetFreistellung(true);
    teacherAbsence->SetVerrechnung(true);
    teacherAbsence->SetAnrechenStd(2.5f);
    mue->Fehlzeiten()->Add(teacherAbsence);
    auto* roomAbsence = Add<TZETRaumfehlzeit>(Plan->Fehlzeiten());
    roomAbsence->SetRaum(r1);
    roomAbsence->SetNeuerRaum(r2);
    roomAbsence->SetNichtVerfuegbar(true);
    r1->Fehlzeiten()->Add(roomAbsence);
    // The items were sorted in when their start was still 0.
    Plan->SortLists();

    // The first pass takes XML and the second binary. XML is compared as a document, the binary
    // image byte for byte.
    for (bool xml : {true, false}) {
        SCOPED_TRACE(xml ? "xml" : "binary");
        const QByteArray image = xml ? SaveXml(Plan.get()) : SaveBin(Plan.get());
        TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
        xml ? LoadXml(copy.get(), image) : LoadBin(copy.get(), image);
        if (xml)
            ExpectSameDocument(SaveXml(copy.get()), image);
        else
            EXPECT_EQ(SaveBin(copy.get()), image);

        // Finds the absences by ID because SortLists may have moved them. The cast gives null if
        // an item came back as another kind, which the assertion below catches before any use.
        auto* c = dynamic_cast<TZETKlassenfehlzeit*>(copy->Fehlzeiten()->Find(classAbsence->ID()));
        auto* t = dynamic_cast<TZETLehrerfehlzeit*>(copy->Fehlzeiten()->Find(teacherAbsence->ID()));
        auto* r = dynamic_cast<TZETRaumfehlzeit*>(copy->Fehlzeiten()->Find(roomAbsence->ID()));
        ASSERT_TRUE(c && t && r);
        EXPECT_EQ(c->Start(), At(2, 8));
        EXPECT_EQ(c->Ende(), At(2, 12));
        EXPECT_TRUE(c->NotPublic());
        // References must lead to the copy's own objects, not to those of the source plan. The
        // plan holds a single class, so item 0 is the one meant.
        EXPECT_EQ(c->Klasse(), copy->Klassen()->GetItem(0));
        EXPECT_EQ(c->Kurs(), copy->Veranstaltungen()->GetItem(0));
        // Filling the copy must not give it a new modification time; it keeps the stamp of the
        // source.
        EXPECT_EQ(c->Modified(), classAbsence->Modified());
        EXPECT_EQ(t->Bemerkung(), QStringLiteral("Klassenfahrt"));
        EXPECT_EQ(t->Lehrer(), copy->Lehrer()->GetItem(0));
        EXPECT_EQ(t->KlassenFehlzeit(), c);
        EXPECT_TRUE(t->Freistellung() && t->Verrechnung());
        EXPECT_FLOAT_EQ(t->AnrechenStd(), 2.5f);
        EXPECT_EQ(r->Raum()->Kuerzel(), QStringLiteral("R1"));
        EXPECT_EQ(r->NeuerRaum()->Kuerzel(), QStringLiteral("R2"));
        EXPECT_TRUE(r->NichtVerfuegbar());
        // The absent objects list their absences.
        EXPECT_TRUE(copy->Lehrer()->GetItem(0)->Fehlzeiten()->Contains(t));
        EXPECT_TRUE(copy->Raeume()->GetItem(0)->Fehlzeiten()->Contains(r));
    }
    // The settled lessons are always written, even when 0.
    teacherAbsence->SetAnrechenStd(0);
    EXPECT_TRUE(SaveXml(Plan.get()).contains("<LessonsSettled>0</LessonsSettled>"));
}

TEST_F(uPlandaten_Fehlzeiten, ATeacherAbsenceWithoutSettledLessonsFailsToRead)
{
    // The exception is caught by hand because its text matters too: it has to name the missing
    // tag. Without an exception, ADD_FAILURE reports that the file was read.
    try {
        LoadXml(Plan.get(), Fixture(QStringLiteral("absences-without-lessons-settled.tesmar")));
        ADD_FAILURE() << "read";
    } catch (const EMarletDataObjectReaderError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("XML-Tag \"LessonsSettled\" erwartet"))) << e.Message().toStdString();
    }
}

// Four absences share one start, so the code of the absent object decides their order; a fifth
// starts a day earlier. An absence without an object counts as having the lowest code.
TEST_F(uPlandaten_Fehlzeiten, SortsByStartThenTheAbsentObjectsCodeIgnoringCase)
{
    auto* ab = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ab"));
    auto* ac = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("AC"));
    auto* ub = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("Üb"));
    TZETFehlzeitenliste* list = Plan->Fehlzeiten();
    // The absences are created for the list but added only after start and object are set, because
    // the list sorts an item in when it is added.
    auto* room = NewDataObject<TZETRaumfehlzeit>(list);
    room->SetRaum(ac);
    room->SetStart(At(2, 8));
    auto* teacher = NewDataObject<TZETLehrerfehlzeit>(list);
    teacher->SetLehrer(ab);
    teacher->SetStart(At(2, 8));
    auto* nobody = NewDataObject<TZETLehrerfehlzeit>(list);
    nobody->SetStart(At(2, 8));
    auto* klasse = NewDataObject<TZETKlassenfehlzeit>(list);
    klasse->SetKlasse(ub);
    klasse->SetStart(At(2, 8));
    auto* earlier = NewDataObject<TZETRaumfehlzeit>(list);
    earlier->SetRaum(ac);
    earlier->SetStart(At(1, 8));
    for (TZETFehlzeit* absence : std::vector<TZETFehlzeit*>{room, teacher, klasse, nobody, earlier})
        list->Add(absence);
    // The day before comes first, then the absence without a teacher, then "ab", "AC" and "Üb". A
    // comparison that respects case would put "AC" before "ab", since capital letters have lower
    // codes.
    const std::vector<TZETFehlzeit*> expected = {earlier, nobody, teacher, room, klasse};
    for (int32_t i = 0; i < list->Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->GetItem(i), expected[size_t(i)]);
    }
    // With equal starts, "ab" and "AB" now differ only in case, so the comparison must give 0.
    ac->SetKuerzel(QStringLiteral("AB"));
    EXPECT_EQ(TZETFehlzeitenliste::CompareItems(teacher, room), 0);
}

TEST_F(uPlandaten_Fehlzeiten, EverySetterStampsModifiedWhateverThePlanLogs)
{
    // Switches the plan's own logging of modifications off, to show that the stamp of an absence
    // does not depend on it.
    Plan->SetLogModification(false);
    auto* absence = Add<TZETRaumfehlzeit>(Plan->Fehlzeiten());
    const double now = At(2, 9);
    std::vector<std::function<void()>> setters = {
        [&] { absence->SetBemerkung(QStringLiteral("Wasserschaden")); },
        [&] { absence->SetNichtVerfuegbar(true); },
        [&] { absence->SetRaum(Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"))); },
    };
    for (size_t i = 0; i < setters.size(); ++i) {
        SCOPED_TRACE(i);
        // Every setter gets its own time: now, now + 1 and now + 2. A setter that did not stamp
        // would leave the value of the pass before and fail the comparison.
        platform::ScopedClock clock(now + double(i));
        setters[i]();
        EXPECT_DOUBLE_EQ(absence->Modified(), now + double(i));
    }
    // Reading keeps the stamp of the file.
    platform::ScopedClock later(now + 10);
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    LoadXml(copy.get(), SaveXml(Plan.get()));
    // The last setter ran at now + 2. The clock stands at now + 10 during the load, so a stamp
    // made by reading would show.
    EXPECT_DOUBLE_EQ(copy->Fehlzeiten()->GetItem(0)->Modified(), now + 2);
}

TEST_F(uPlandaten_Fehlzeiten, ANewTeacherTakesTheAbsenceOnlyFromWhoeverSetsIt)
{
    auto* a = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("A"));
    auto* b = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("B"));
    auto* r1 = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* r2 = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R2"));
    auto* teacher = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    teacher->SetLehrer(a);
    a->Fehlzeiten()->Add(teacher);
    // The change takes the absence out of the old teacher's list but does not enter it in the new
    // one's; that stays with the caller.
    teacher->SetLehrer(b);
    EXPECT_FALSE(a->Fehlzeiten()->Contains(teacher));
    EXPECT_FALSE(b->Fehlzeiten()->Contains(teacher));

    auto* room = Add<TZETRaumfehlzeit>(Plan->Fehlzeiten());
    room->SetRaum(r1);
    room->SetNeuerRaum(r2);
    r1->Fehlzeiten()->Add(room);
    r2->Fehlzeiten()->Add(room);
    // Both rooms list the absence. Clearing the replacement room removes it from r2 only, because
    // r1 is still the absent room.
    room->SetNeuerRaum(nullptr);
    EXPECT_TRUE(r1->Fehlzeiten()->Contains(room));
    EXPECT_FALSE(r2->Fehlzeiten()->Contains(room));
}

// Removes an absence that other objects point to. Their references become null and the owner's
// list loses the entry, while the change, the assignment and the total themselves stay.
TEST_F(uPlandaten_Fehlzeiten, FreeingAnAbsenceClearsTheLinksToItButKeepsWhatFollowedFromIt)
{
    auto* mue = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* classAbsence = Add<TZETKlassenfehlzeit>(Plan->Fehlzeiten());
    classAbsence->SetKlasse(klasse);
    klasse->Fehlzeiten()->Add(classAbsence);
    auto* teacherAbsence = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    teacherAbsence->SetLehrer(mue);
    teacherAbsence->SetKlassenFehlzeit(classAbsence);
    mue->Fehlzeiten()->Add(teacherAbsence);
    auto* change = Add<TZETVertretung>(Plan->Aenderungen());
    change->SetFehlzeit(classAbsence);
    auto* assignment = Add<TZETZuweisung>(Plan->Zuweisungen());
    assignment->SetFehlzeit(classAbsence);
    auto* total = Add<TZETAnrechnung>(Plan->Anrechnungen());
    total->SetFehlzeit(classAbsence);

    // The pointer must not be used after this line. The one absence left is the teacher's, whose
    // link to the removed absence is now null.
    Plan->Fehlzeiten()->Remove(classAbsence);
    EXPECT_EQ(Plan->Fehlzeiten()->Count(), 1);
    EXPECT_EQ(teacherAbsence->KlassenFehlzeit(), nullptr);
    EXPECT_EQ(klasse->Fehlzeiten()->Count(), 0);
    EXPECT_EQ(Plan->Aenderungen()->Count(), 1);
    EXPECT_EQ(change->Fehlzeit(), nullptr);
    EXPECT_EQ(assignment->Fehlzeit(), nullptr);
    EXPECT_EQ(total->Fehlzeit(), nullptr);

    // Uses the same change and total again, now for a teacher absence, so the clean-up is checked
    // for a second kind.
    change->SetFehlzeit(teacherAbsence);
    total->SetFehlzeit(teacherAbsence);
    Plan->Fehlzeiten()->Remove(teacherAbsence);
    EXPECT_EQ(mue->Fehlzeiten()->Count(), 0);
    EXPECT_EQ(change->Fehlzeit(), nullptr);
    EXPECT_EQ(total->Fehlzeit(), nullptr);

    // Clearing the plan frees everything without a clean-up.
    auto* last = Add<TZETRaumfehlzeit>(Plan->Fehlzeiten());
    change->SetFehlzeit(last);
    Plan->Clear();
    // The change was still pointing to the absence when the plan was cleared. Both are gone now,
    // so only the plan's lists may be asked.
    EXPECT_EQ(Plan->Fehlzeiten()->Count(), 0);
    EXPECT_EQ(Plan->Aenderungen()->Count(), 0);
}

TEST_F(uPlandaten_Fehlzeiten, AssignCopiesFromAnAbsenceOfTheSameKindOnly)
{
    auto* mue = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* source = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    source->SetStart(At(2, 8));
    source->SetEnde(At(2, 12));
    source->SetBemerkung(QStringLiteral("krank"));
    source->SetNotPublic(true);
    source->SetLehrer(mue);
    source->SetAnrechenStd(3);
    source->SetFreistellung(true);

    auto* copy = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    // Assign copies the values and the reference: the copy names the same teacher object, not a
    // duplicate.
    copy->Assign(source);
    EXPECT_EQ(copy->Start(), At(2, 8));
    EXPECT_EQ(copy->Ende(), At(2, 12));
    EXPECT_EQ(copy->Bemerkung(), QStringLiteral("krank"));
    EXPECT_TRUE(copy->NotPublic());
    EXPECT_EQ(copy->Lehrer(), mue);
    EXPECT_FLOAT_EQ(copy->AnrechenStd(), 3);
    EXPECT_TRUE(copy->Freistellung());

    auto* room = Add<TZETRaumfehlzeit>(Plan->Fehlzeiten());
    // The kinds differ, so nothing is taken over, not even the remark and the start that both
    // kinds have. The start stays 0.
    room->Assign(source);
    EXPECT_TRUE(room->Bemerkung().isEmpty());
    EXPECT_EQ(room->Start(), 0);
    EXPECT_EQ(room->GetDisplayName(), QStringLiteral("Raumfehlzeit"));
}

} // namespace tuPlandaten_Fehlzeiten_
