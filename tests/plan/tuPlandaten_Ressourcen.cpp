/*
 * Checks resources and calendar participants of a plan: saving and loading them, copying them with
 * Assign, and cleaning up the references when a resource is removed. The tests build their objects
 * through the fixture's helpers, which add them straight to the plan's lists. Removing a single
 * resource has to reach lessons, appointments, changes, calendar entries, tasks and room
 * equipment. Clearing the whole plan is tested separately, with references still in place.
 */
#include <gtest/gtest.h>

#include <type_traits>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"

namespace {

using plantests::LoadXml;
using plantests::SaveXml;

// Owns a plan of its own for each test. The helpers return plain pointers to objects held by the
// plan's lists, so a test frees nothing itself.
struct TResourceFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    template <class T, class L>
    static T* Add(L* AList, const QString& ACode = QString())
    {
        return plantests::AddTo<T>(AList, ACode);
    }
    // The object may be null, which gives a participant known only by name, such as a guest.
    TZETTeilnehmer* AddMember(TZETKalendereintrag* AnEntry, TZETDataObject* AnObject, const QString& AName)
    {
        auto* member = Add<TZETTeilnehmer>(AnEntry->Teilnehmer());
        member->SetName(AName);
        member->SetDataObject(AnObject);
        return member;
    }
};

} // namespace

using uPlandaten_Ressourcen = TResourceFixture;

// The display name of a resource shows the barcode and not the code, so B0 without a barcode
// appears with empty quotes.
TEST_F(uPlandaten_Ressourcen, AResourceRoundTripsAndAlwaysWritesItsBarcode)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* home = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R2"));
    auto* team = Add<TZETTeam>(Plan->Teams(), QStringLiteral("T"));
    auto* empty = Add<TZETRessource>(Plan->Ressourcen(), QStringLiteral("B0"));
    EXPECT_EQ(empty->DisplayName(), QStringLiteral("Ressource \"\""));
    auto* beamer = Add<TZETRessource>(Plan->Ressourcen(), QStringLiteral("B1"));
    beamer->SetBarcode(QStringLiteral("4711"));
    beamer->SetRaum(room);
    beamer->SetStammraum(home);
    beamer->SetTeam(team);
    beamer->SetRuecklaufzeit(1.5f);
    EXPECT_EQ(beamer->DisplayName(), QStringLiteral("Ressource \"4711\""));

    const QByteArray xml = SaveXml(Plan.get());
    // An empty element may be written in either form, so both are accepted. Only B0 can produce
    // it, as B1 has a barcode.
    EXPECT_TRUE(xml.contains("<Barcode />") || xml.contains("<Barcode></Barcode>")) << xml.constData();
    TMarletDataPtr<TZETPlan> loaded(NewDataObject<TZETPlan>());
    LoadXml(loaded.get(), xml);
    ASSERT_EQ(loaded->Ressourcen()->Count(), 2);
    TZETRessource* r = loaded->Ressourcen()->GetItem(1);
    EXPECT_EQ(r->Kuerzel(), QStringLiteral("B1"));
    EXPECT_EQ(r->Barcode(), QStringLiteral("4711"));
    // The loaded references have to lead to the rooms and the team of the loaded plan, not to
    // those of the plan that was saved.
    EXPECT_EQ(r->Raum(), loaded->Raeume()->GetItem(0));
    EXPECT_EQ(r->Stammraum(), loaded->Raeume()->GetItem(1));
    EXPECT_EQ(r->Team(), loaded->Teams()->GetItem(0));
    EXPECT_FLOAT_EQ(r->Ruecklaufzeit(), 1.5f);
    EXPECT_EQ(loaded->Ressourcen()->GetItem(0)->Barcode(), QString());

    // Assign copies through the setters.
    TZETRessource* copy = Add<TZETRessource>(Plan->Ressourcen());
    // The copy was created without a code, so the code found below comes from Assign. It joins the
    // plan only after the save and therefore doesn't disturb the count of two above.
    copy->Assign(beamer);
    EXPECT_EQ(copy->Kuerzel(), QStringLiteral("B1"));
    EXPECT_EQ(copy->Barcode(), QStringLiteral("4711"));
    EXPECT_EQ(copy->Stammraum(), home);
    EXPECT_EQ(copy->Team(), team);
}

// Assign takes over the name, the object and the object's ID but leaves CustomID empty in the
// copy. The second half shows that the name is required when a participant is read.
TEST_F(uPlandaten_Ressourcen, ParticipantsCopyWithoutTheirCustomIdAndNeedAName)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* entry = Add<TZETKalendereintrag>(Plan->Kalender()->Eintraege());
    TZETTeilnehmer* member = AddMember(entry, teacher, QStringLiteral("Müller"));
    member->SetCustomID(QStringLiteral("extern-1"));
    member->SetDataObjectID(teacher->ID());
    EXPECT_EQ(member->DisplayName(), QStringLiteral("Teilnehmer \"Müller\""));

    // Starts with no object and no name, so the values checked below can only come from Assign.
    TZETTeilnehmer* copy = AddMember(entry, nullptr, QString());
    copy->Assign(member);
    EXPECT_EQ(copy->Name(), QStringLiteral("Müller"));
    EXPECT_EQ(copy->DataObject(), teacher);
    EXPECT_EQ(copy->DataObjectID(), teacher->ID());
    EXPECT_EQ(copy->CustomID(), QString());

    // The smallest document that gets as far as a participant: one calendar entry whose only
    // member has an ID but no Name element.
    const QByteArray noName =
        "<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Storage>\n  <DataformatRelease>6.0.173</DataformatRelease>\n"
        "  <Calendar Class=\"Calendar\" ID=\"{00000000-0000-0000-0000-0000000000C4}\">\n"
        "    <Entries><Items><Item Class=\"CalendarEvent\" ID=\"{00000000-0000-0000-0000-000000000041}\">\n"
        "      <Member><Items><Item Class=\"Member\" ID=\"{00000000-0000-0000-0000-000000000061}\" /></Items></Member>\n"
        "    </Item></Items></Entries>\n  </Calendar>\n</Storage>\n";
    TMarletDataPtr<TZETPlan> loaded(NewDataObject<TZETPlan>());
    // Written as a try block because the message is checked too and has to name the expected tag.
    // ADD_FAILURE is reached only if the load returns normally; an exception of another type
    // leaves the test and is reported by GoogleTest as a failure.
    try {
        LoadXml(loaded.get(), noName);
        ADD_FAILURE() << "a participant without name was read";
    } catch (const EMarletDataObjectReaderError& e) {
        EXPECT_TRUE(e.Message().contains(QStringLiteral("XML-Tag \"Name\" erwartet"))) << e.Message().toStdString();
    }
}

// The teacher's participants stand next to each other and also behind b, so a loop that stops at
// the first hit or skips the neighbour of a deleted entry is noticed. The guest without an object
// stays, and so does the order of the rest.
TEST_F(uPlandaten_Ressourcen, RemoveReferenceDropsEveryParticipantOfTheObject)
{
    auto* a = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("A"));
    auto* b = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("B"));
    auto* entry = Add<TZETKalendereintrag>(Plan->Kalender()->Eintraege());
    AddMember(entry, a, QStringLiteral("a1"));
    AddMember(entry, a, QStringLiteral("a2"));
    AddMember(entry, b, QStringLiteral("b"));
    AddMember(entry, a, QStringLiteral("a3"));
    AddMember(entry, nullptr, QStringLiteral("Gast"));
    entry->Teilnehmer()->RemoveReference(a);
    ASSERT_EQ(entry->Teilnehmer()->Count(), 2);
    EXPECT_EQ(entry->Teilnehmer()->GetItem(0)->Name(), QStringLiteral("b"));
    EXPECT_EQ(entry->Teilnehmer()->GetItem(1)->Name(), QStringLiteral("Gast"));
}

// References to the removed resource are set beside references to a second one, which shows that
// only the removed one disappears.
TEST_F(uPlandaten_Ressourcen, FreeingAResourceRemovesItEverywhere)
{
    auto* beamer = Add<TZETRessource>(Plan->Ressourcen(), QStringLiteral("B1"));
    auto* other = Add<TZETRessource>(Plan->Ressourcen(), QStringLiteral("B2"));
    TZETVeranstaltung* lesson = Add<TZETVeranstaltung>(Plan->Veranstaltungen());
    TZETTermin* appointment = Add<TZETTermin>(lesson->Termine());
    lesson->Ressourcen()->Add(beamer);
    lesson->Ressourcen()->Add(other);
    appointment->Ressourcen()->Add(beamer);
    auto* additional = Add<TZETZusatzunterricht>(Plan->Aenderungen());
    auto* assignment = Add<TZETZuweisung>(Plan->Zuweisungen());
    // The casts give both elements the same type, without which the braced list could not be
    // deduced. The second resource goes only into Neu, so that list keeps one entry while the
    // other two become empty.
    for (TZETAenderung* change : {static_cast<TZETAenderung*>(additional), static_cast<TZETAenderung*>(assignment)}) {
        change->Neu()->Add(beamer);
        change->Original()->Add(beamer);
        change->Fehlend()->Add(beamer);
        change->Neu()->Add(other);
    }
    auto* entry = Add<TZETKalendereintrag>(Plan->Kalender()->Eintraege());
    entry->Ressourcen()->Add(beamer);
    AddMember(entry, beamer, QStringLiteral("Beamer"));
    auto* task = Add<TZETAufgabe>(Plan->Kalender()->Aufgaben());
    task->Ressourcen()->Add(beamer);
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* equipment = Add<TZETAusstattung>(room->Ausstattungen());
    equipment->SetRessource(beamer);
    auto* otherEquipment = Add<TZETAusstattung>(room->Ausstattungen());
    otherEquipment->SetRessource(other);
    auto* requirement = Add<TZETRessourcenvorgabe>(lesson->Ressourcenvorgaben());
    requirement->SetRessource(beamer);

    // The pointer beamer is not used after this line; the checks look at the objects that referred
    // to it.
    Plan->Ressourcen()->Remove(beamer);

    EXPECT_EQ(lesson->Ressourcen()->Count(), 1);
    EXPECT_EQ(appointment->Ressourcen()->Count(), 0);
    // The remaining resource still lists the lesson, so the clean-up has not disturbed its link
    // back.
    EXPECT_TRUE(other->Veranstaltungen()->Contains(lesson));
    for (TZETAenderung* change : {static_cast<TZETAenderung*>(additional), static_cast<TZETAenderung*>(assignment)}) {
        EXPECT_EQ(change->Neu()->Count(), 1);
        EXPECT_EQ(change->Neu()->GetItem(0), other);
        EXPECT_EQ(change->Original()->Count(), 0);
        EXPECT_EQ(change->Fehlend()->Count(), 0);
    }
    EXPECT_EQ(entry->Ressourcen()->Count(), 0);
    // The participant is deleted as a whole, not just detached from the resource.
    EXPECT_EQ(entry->Teilnehmer()->Count(), 0);
    EXPECT_EQ(task->Ressourcen()->Count(), 0);
    // Equipment entries stay in the room and only lose their link to the resource, as does the
    // lesson's requirement.
    EXPECT_EQ(room->Ausstattungen()->Count(), 2);
    EXPECT_EQ(equipment->Ressource(), nullptr);
    EXPECT_EQ(otherEquipment->Ressource(), other);
    EXPECT_EQ(requirement->Ressource(), nullptr);
}

// The resource is still used by a lesson, a calendar entry's participant and so on two separate
// paths when the plan is emptied. Afterwards only the plan's own lists are read, because the
// pointers taken above no longer lead to live objects.
TEST_F(uPlandaten_Ressourcen, ClearingThePlanSkipsTheCleanUp)
{
    auto* beamer = Add<TZETRessource>(Plan->Ressourcen(), QStringLiteral("B1"));
    TZETVeranstaltung* lesson = Add<TZETVeranstaltung>(Plan->Veranstaltungen());
    lesson->Ressourcen()->Add(beamer);
    auto* entry = Add<TZETKalendereintrag>(Plan->Kalender()->Eintraege());
    AddMember(entry, beamer, QStringLiteral("Beamer"));
    // Whatever order the lists go in, nothing touches a freed object.
    Plan->Clear();
    EXPECT_EQ(Plan->Ressourcen()->Count(), 0);
    EXPECT_EQ(Plan->Kalender()->Eintraege()->Count(), 0);
}
