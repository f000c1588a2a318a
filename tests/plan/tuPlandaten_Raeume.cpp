/*
 * Checks rooms, their equipment and subjects of a plan: what is written to XML, what is read back
 * from XML and binary form, and what happens to the objects that refer to them when one is
 * removed. The tests fill the fixture's plan and then save it, send it through a round trip or
 * load a hand-built document into it. Several of those documents carry an older format number,
 * because the format decides which elements of a room are read. The removal tests tell references
 * that are merely cleared from entries that go away with the object.
 */
#include <gtest/gtest.h>

#include "tests/plan/MasterDataTestSupport.h"

using namespace masterdata;

using uPlandaten_Raeume = TPlanTest;

// Barcode and Level are written even when they were not set, while an unset Capacity is left out.
// The plain room shows this; the room with a team shows that groups go into the list element
// Groups and not into the single element Group.
TEST_F(uPlandaten_Raeume, ARoomAlwaysWritesBarcodeAndLevelAndItsGroupsAsAList)
{
    auto* group = Add<TZETTeam>(Plan->Teams(), QStringLiteral("T"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* plain = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R2"));
    room->Teams()->Add(group);
    const auto document = SavedXml();
    const TXmlNode* node = ObjectXml(*document, plain);
    // Stops the test here if the room is not in the document, since the next lines go through the
    // pointer.
    ASSERT_NE(node, nullptr);
    EXPECT_TRUE(node->Has(QStringLiteral("Barcode")));
    EXPECT_TRUE(node->Has(QStringLiteral("Level")));
    EXPECT_FALSE(node->Has(QStringLiteral("Capacity")));
    const TXmlNode* withGroup = ObjectXml(*document, room);
    EXPECT_TRUE(withGroup->Has(QStringLiteral("Groups")));
    EXPECT_FALSE(withGroup->Has(QStringLiteral("Group")));
}

// The formats sit on both sides of each change. Up to 6.0.167 the single Group is read, from
// 6.0.168 on the Groups list; Level is ignored up to 6.0.170 and read from 6.0.171 on.
TEST_F(uPlandaten_Raeume, LevelAndGroupsAreReadAsTheFileFormatHadThem)
{
    // The document carries every form; the format decides which is read.
    const QString groupList =
        QStringLiteral("<Groups><Items>"
                       "<Item Class=\"Group\" ID=\"{00000000-0000-0000-0000-000000000001}\"><Code>A</Code></Item>"
                       "<Item Class=\"Group\" ID=\"{00000000-0000-0000-0000-000000000002}\"><Code>B</Code></Item>"
                       "</Items></Groups>\n");
    // Group refers to the object with code A and Groups to the one with code B, so the code of the
    // one team read tells which element was used.
    const QString room = ListWithItem(
        "Rooms", "Room", 31,
        QStringLiteral("<Code>R1</Code><Level>2. OG</Level>"
                       "<Group Class=\"Group\" ID=\"{00000000-0000-0000-0000-000000000001}\" />"
                       "<Groups><Items><Item Class=\"Group\" ID=\"{00000000-0000-0000-0000-000000000002}\" />"
                       "</Items></Groups>"));
    struct TCase
    {
        const char* Format;
        const char* Level;
        const char* Group;
    };
    const TCase cases[] = {
        {"6.0.167", "", "A"},
        {"6.0.168", "", "B"},
        {"6.0.170", "", "B"},
        {"6.0.171", "2. OG", "B"},
        {"6.0.173", "2. OG", "B"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        // Each case loads into the same plan. The count of one room below holds only because a
        // load replaces what the previous case left there.
        Load(Plan.get(), PlanDocument(c.Format, groupList + room));
        ASSERT_EQ(Plan->Raeume()->Count(), 1);
        TZETRaum* read = Plan->Raeume()->GetItem(0);
        // An ignored Level leaves the string empty; Qt treats a null and an empty QString as equal
        // here.
        EXPECT_EQ(read->Ebene(), QString::fromUtf8(c.Level));
        ASSERT_EQ(read->Teams()->Count(), 1);
        EXPECT_EQ(read->Teams()->GetItem(0)->Kuerzel(), QString::fromLatin1(c.Group));
    }
}

// Format 6.0.150 is one that reads the single Group element. When that is missing, the team list
// stays empty and gets no null entry.
TEST_F(uPlandaten_Raeume, AnOldRoomWithoutGroupHasNoGroups)
{
    Load(Plan.get(), PlanDocument("6.0.150", ListWithItem("Rooms", "Room", 31, QStringLiteral("<Code>R1</Code>"))));
    ASSERT_EQ(Plan->Raeume()->Count(), 1);
    EXPECT_EQ(Plan->Raeume()->GetItem(0)->Teams()->Count(), 0);
}

TEST_F(uPlandaten_Raeume, EquipmentIsWrittenAsEquipmentAndReadsBackAsSuch)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* beamer = Add<TZETAusstattung>(room->Ausstattungen());
    beamer->SetBemerkung(QStringLiteral("Beamer"));
    auto* empty = Add<TZETAusstattung>(room->Ausstattungen());
    // The zero is set on purpose: the entry has to appear in the file with a count of 0, not be
    // left out as an unset value.
    empty->SetAnzahl(0);
    beamer->SetAnzahl(2);

    const auto document = SavedXml();
    const TXmlNode* node = ObjectXml(*document, beamer);
    ASSERT_NE(node, nullptr);
    // The class name in the file is written in lower case, and the comparison is case-sensitive.
    EXPECT_EQ(node->Attributes.value(QStringLiteral("Class")), QStringLiteral("equipment"));
    EXPECT_EQ(node->TextOf(QStringLiteral("Count")), QStringLiteral("2"));
    // The count is always written, also 0.
    EXPECT_EQ(ObjectXml(*document, empty)->TextOf(QStringLiteral("Count")), QStringLiteral("0"));

    for (TForm form : {TForm::Xml, TForm::Bin}) {
        SCOPED_TRACE(FormName(form));
        TMarletDataPtr<TZETPlan> copy = RoundTrip(form);
        TZETAusstattungsliste* read = copy->Raeume()->GetItem(0)->Ausstattungen();
        ASSERT_EQ(read->Count(), 2);
        // Item gives the entry through the general list access, so this checks that the reader
        // created real equipment objects and not objects of another class.
        EXPECT_EQ(read->Item(0)->DataClass(), TZETAusstattung::StaticDataClass());
        EXPECT_EQ(read->GetItem(0)->Anzahl(), 2);
        EXPECT_EQ(read->GetItem(0)->Bemerkung(), QStringLiteral("Beamer"));
    }
}

// Sets the fields to values that stand out from an empty object, then compares them after a trip
// through XML and through the binary form. A field added to rooms or subjects needs a line in both
// halves.
TEST_F(uPlandaten_Raeume, RoomAndSubjectFieldsSurviveBothStoredForms)
{
    auto* building = Add<TZETGebaeude>(Plan->Gebaeude(), QStringLiteral("Haus A"));
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    // Added before R1, so in the copy the spare room is at index 0 and the room under test at
    // index 1.
    auto* spare = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R0"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    room->SetBarcode(QStringLiteral("4711"));
    room->SetEbene(QStringLiteral("EG"));
    room->SetGebaeude(building);
    room->SetKapazitaet(30);
    room->SetLehrer(teacher);
    room->SetAlternative(spare);
    room->SetZwingend(true);
    room->SetGewichtung(5);
    room->SetUserName(QStringLiteral("raum1"));
    auto* subject = Add<TZETFach>(Plan->Faecher(), QStringLiteral("DE"));
    subject->SetFachkategorie(TZETFachkategorie::fkLiteratur);
    subject->SetHintergrundfarbe(true);
    subject->SetVertretungsbereitschaft(true);
    subject->SetMaxNachmittagsStdAnzahl(2);
    subject->SetMinNachmittagsStdAnzahl(1);
    subject->SetKeineAusfallstunde(true);
    subject->SetKeineVertretung(true);
    subject->Raeume()->Add(room);
    subject->SetSchluessel(QStringLiteral("D01"));
    subject->SetFachfolge(3);
    subject->SetFaktor(0.5f);
    subject->SetAufgabenbereich(1);

    // The category is stored as its ordinal byte.
    const auto document = SavedXml();
    // Since the ordinal is what gets stored, a new enumerator placed before fkLiteratur would
    // shift this number and change the meaning of files already saved.
    EXPECT_EQ(ObjectXml(*document, subject)->TextOf(QStringLiteral("SubjectCategory")), QStringLiteral("37"));

    for (TForm form : {TForm::Xml, TForm::Bin}) {
        SCOPED_TRACE(FormName(form));
        TMarletDataPtr<TZETPlan> copy = RoundTrip(form);
        ASSERT_EQ(copy->Raeume()->Count(), 2);
        TZETRaum* readRoom = copy->Raeume()->GetItem(1);
        EXPECT_EQ(readRoom->Barcode(), QStringLiteral("4711"));
        EXPECT_EQ(readRoom->Ebene(), QStringLiteral("EG"));
        // References are compared with the copy's own objects. A reference that still pointed into
        // the source plan, or to a second instance, would fail here.
        EXPECT_EQ(readRoom->Gebaeude(), copy->Gebaeude()->GetItem(0));
        EXPECT_EQ(readRoom->Kapazitaet(), 30);
        EXPECT_EQ(readRoom->Lehrer(), copy->Lehrer()->GetItem(0));
        EXPECT_EQ(readRoom->Alternative(), copy->Raeume()->GetItem(0));
        EXPECT_TRUE(readRoom->Zwingend());
        EXPECT_EQ(readRoom->Gewichtung(), 5);
        EXPECT_EQ(readRoom->UserName(), QStringLiteral("raum1"));
        TZETFach* readSubject = copy->Faecher()->GetItem(0);
        EXPECT_EQ(readSubject->Fachkategorie(), TZETFachkategorie::fkLiteratur);
        EXPECT_TRUE(readSubject->Hintergrundfarbe());
        EXPECT_TRUE(readSubject->Vertretungsbereitschaft());
        EXPECT_EQ(readSubject->MaxNachmittagsStdAnzahl(), 2);
        EXPECT_EQ(readSubject->MinNachmittagsStdAnzahl(), 1);
        EXPECT_TRUE(readSubject->KeineAusfallstunde());
        EXPECT_TRUE(readSubject->KeineVertretung());
        ASSERT_EQ(readSubject->Raeume()->Count(), 1);
        EXPECT_EQ(readSubject->Raeume()->GetItem(0), readRoom);
        EXPECT_EQ(readSubject->Schluessel(), QStringLiteral("D01"));
        EXPECT_EQ(readSubject->Fachfolge(), 3);
        // 0.5 has an exact binary representation, so the comparison needs no tolerance.
        EXPECT_EQ(readSubject->Faktor(), 0.5f);
        EXPECT_EQ(readSubject->Aufgabenbereich(), 1);
    }
}

// Case is ignored by default, so raum1 finds Raum1. With true as second argument the case has to
// match. The third argument names a room to skip: the last call matches exactly but still gives
// null because the only candidate is left out.
TEST_F(uPlandaten_Raeume, FindUserComparesTheRoomsLoginName)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    room->SetUserName(QStringLiteral("Raum1"));
    EXPECT_EQ(Plan->Raeume()->FindUser(QStringLiteral("raum1")), room);
    EXPECT_EQ(Plan->Raeume()->FindUser(QStringLiteral("raum1"), true), nullptr);
    EXPECT_EQ(Plan->Raeume()->FindUser(QStringLiteral("Raum1"), true, room), nullptr);
}

TEST_F(uPlandaten_Raeume, DisplayNames)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* subject = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* equipment = Add<TZETAusstattung>(room->Ausstattungen());
    // The display name is a German word for the type followed by the code in quotes. Equipment and
    // requirements without a name show Unbenannt instead.
    EXPECT_EQ(room->DisplayName(), QStringLiteral("Raum \"R1\""));
    EXPECT_EQ(subject->DisplayName(), QStringLiteral("Fach \"M\""));
    EXPECT_EQ(equipment->DisplayName(), QStringLiteral("Ausstattung \"Unbenannt\""));
    // This requirement belongs to no plan or list, so the smart pointer has to free it.
    TMarletDataPtr<TZETRessourcenvorgabe> requirement(NewDataObject<TZETRessourcenvorgabe>());
    EXPECT_EQ(requirement->DisplayName(), QStringLiteral("Ressourcenvorgabe \"Unbenannt\""));
    // A requirement takes over an equipment entry's values and back.
    equipment->SetAnzahl(3);
    requirement->Assign(equipment);
    EXPECT_EQ(requirement->Anzahl(), 3);
}

// Sets up references to one room from all the places checked below, next to some that point to
// another room and have to survive.
TEST_F(uPlandaten_Raeume, FreeingARoomClearsEveryReferenceToIt)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* spare = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R2"));
    auto* third = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R3"));
    spare->SetAlternative(room);
    // The room also refers to another one itself, so it is removed with an outgoing reference
    // still set.
    room->SetAlternative(third);
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    teacher->SetRaum(room);
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    klasse->SetRaum(room);
    auto* subject = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    subject->Raeume()->Add(room);
    subject->Raeume()->Add(spare);
    auto* area = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), QStringLiteral("Hof"));
    area->Raeume()->Add(room);
    auto* resource = Add<TZETRessource>(Plan->Ressourcen(), QStringLiteral("Beamer"));
    resource->SetRaum(room);
    resource->SetStammraum(room);
    TZETVeranstaltung* lesson = AddLesson();
    lesson->Raeume()->Add(room);
    TZETTermin* appointment = AddAppointment(lesson);
    appointment->Raeume()->Add(room);
    auto* absence = Add<TZETRaumfehlzeit>(Plan->Fehlzeiten());
    absence->SetRaum(spare);
    // The absence is for the spare room and only names the removed room as replacement. It is
    // deleted all the same, just like the room's own absence below; only the one that doesn't
    // mention the room is kept.
    absence->SetNeuerRaum(room);
    auto* ownAbsence = Add<TZETRaumfehlzeit>(Plan->Fehlzeiten());
    ownAbsence->SetRaum(room);
    auto* kept = Add<TZETRaumfehlzeit>(Plan->Fehlzeiten());
    kept->SetRaum(spare);

    // From here on only the objects that referred to the room are examined, no longer the room
    // itself.
    Plan->Raeume()->Remove(room);

    EXPECT_EQ(spare->Alternative(), nullptr);
    EXPECT_EQ(teacher->Raum(), nullptr);
    EXPECT_EQ(klasse->Raum(), nullptr);
    // The spare room stays in the subject's list; only the removed one is taken out.
    EXPECT_EQ(subject->Raeume()->Count(), 1);
    EXPECT_EQ(area->Raeume()->Count(), 0);
    EXPECT_EQ(resource->Raum(), nullptr);
    EXPECT_EQ(resource->Stammraum(), nullptr);
    EXPECT_EQ(lesson->Raeume()->Count(), 0);
    EXPECT_EQ(appointment->Raeume()->Count(), 0);
    ASSERT_EQ(Plan->Fehlzeiten()->Count(), 1);
    EXPECT_EQ(Plan->Fehlzeiten()->GetItem(0), kept);
}

// Entries that exist for a subject, such as teacher subjects, curriculum lines and course choices,
// are deleted with it. Lessons and changes stay and only lose the reference.
TEST_F(uPlandaten_Raeume, FreeingASubjectDeletesWhatNamesItAndClearsItsLessons)
{
    auto* math = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* german = Add<TZETFach>(Plan->Faecher(), QStringLiteral("D"));
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    // Mathematics comes twice, here around German and in the curriculum directly one after the
    // other. Deleting inside a loop that moves on after each hit would skip the second of two
    // neighbours.
    for (TZETFach* subject : {math, german, math})
        Add<TZETLehrerfach>(teacher->Faecher())->SetFach(subject);
    auto* curriculum = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("5"));
    for (TZETFach* subject : {math, math, german})
        Add<TZETStundentafelEintrag>(curriculum->Eintraege())->SetFach(subject);
    auto* student = Add<TZETSchueler>(Plan->Schueler(), QStringLiteral("S1"));
    for (TZETFach* subject : {math, german})
        Add<TZETKurswahl>(student->Kurswahlen())->SetFach(subject);
    TZETVeranstaltung* lesson = AddLesson();
    lesson->SetFach(math);
    auto* change = Add<TZETVertretung>(Plan->Aenderungen());
    change->SetNeuesFach(math);
    change->SetOriginalFach(math);

    Plan->Faecher()->Remove(math);

    ASSERT_EQ(teacher->Faecher()->Count(), 1);
    EXPECT_EQ(teacher->Faecher()->GetItem(0)->Fach(), german);
    ASSERT_EQ(curriculum->Eintraege()->Count(), 1);
    EXPECT_EQ(curriculum->Eintraege()->GetItem(0)->Fach(), german);
    ASSERT_EQ(student->Kurswahlen()->Count(), 1);
    EXPECT_EQ(student->Kurswahlen()->GetItem(0)->Fach(), german);
    EXPECT_EQ(lesson->Fach(), nullptr);
    // Both fields point to the same subject, and each has to be cleared on its own.
    EXPECT_EQ(change->NeuesFach(), nullptr);
    EXPECT_EQ(change->OriginalFach(), nullptr);
}

// The ID does exist in the plan, as it is the room's own, but it belongs to a room where a teacher
// is expected. The load ends with an exception and does not silently drop the reference.
TEST_F(uPlandaten_Raeume, AReferenceToAnObjectOfTheWrongClassIsRefused)
{
    // The room names itself as its responsible teacher.
    const QByteArray file = PlanDocument(
        "6.0.173", ListWithItem("Rooms", "Room", 31,
                                QStringLiteral("<Code>R1</Code><Teacher Class=\"Room\" "
                                               "ID=\"{00000000-0000-0000-0000-000000000031}\" />")));
    EXPECT_THROW(Load(Plan.get(), file), EMarletException);
}
