/*
 * Checks how a teacher and the subjects and target changes nested in it are stored, copied, looked
 * up and freed. The tests build objects with Add in the fixture's Plan; GoogleTest makes a new
 * fixture for each test, so they share no state. The storage tests then either save that plan and
 * look at the XML, send it through a round trip into a second plan, or load handwritten XML. The
 * others act on the live objects and check return values, change marks and the references other
 * objects hold. Pointers into a plan hold only until their object is removed or the plan is loaded
 * again.
 */
#include <gtest/gtest.h>

#include <QImage>

#include "tests/plan/MasterDataTestSupport.h"

using namespace masterdata;

using uPlandaten_Lehrer = TPlanTest;

namespace {

// The teacher's own elements; a new teacher writes none but "Gender".
const char* const TeacherTags[] = {
    "Groups", "SupervisionList", "Finish", "Start", "Email", "Subjects", "DateOfBirth", "SetChanges",
    "TeacherType", "MaxSupervisionsCount", "MaxSupervisions", "MaxLeapLessonsCount", "MaxLessonsCount",
    "MinHoursCount", "LengthOfLunchBreak", "LunchBreakMax", "LunchBreakMin", "MiddleName", "Surname",
    "PersonalID", "Room", "SchoolNumber", "Symbol", "Phone", "Title", "Username", "Stand-InRestriction",
    "FirstName", "MaxFreeWeekdays", "Weekdays"};

// The fill matters: QImage leaves the pixels of a newly sized image uninitialised, so without it
// the image comparisons would rest on chance content. The format has no alpha channel.
QImage SmallPicture()
{
    QImage image(2, 2, QImage::Format_RGB32);
    image.fill(Qt::red);
    return image;
}

} // namespace

// Gender appears even at its default 0 because the reader refuses a teacher without it. The other
// tags are left out at their defaults, so a setting that begins to write its default value makes
// the loop fail and name the tag.
TEST_F(uPlandaten_Lehrer, ANewTeacherWritesGenderAndNothingElseOfItsOwn)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    const auto document = SavedXml();
    const TXmlNode* node = ObjectXml(*document, teacher);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->TextOf(QStringLiteral("Gender")), QStringLiteral("0"));
    for (const char* tag : TeacherTags)
        EXPECT_FALSE(node->Has(QString::fromLatin1(tag))) << tag;
}

// Gives the fields values other than those of a new teacher, since a value equal to the default
// would come back right even if it were never written. A new stored field needs both a setter call
// here and a check in the loop below.
TEST_F(uPlandaten_Lehrer, EveryFieldSurvivesBothStoredForms)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* math = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* group = Add<TZETTeam>(Plan->Teams(), QStringLiteral("T"));
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    teacher->Teams()->Add(group);
    teacher->SetAustritt(46000);
    teacher->SetEintritt(40000);
    teacher->SetEmail(QStringLiteral("mue@schule.example"));
    teacher->SetGeschlecht(2);
    teacher->SetGebDatum(30000);
    teacher->SetMittagspauseDauer(45);
    teacher->SetMittagspauseMaxStd(7);
    teacher->SetMittagspauseMinStd(5);
    teacher->SetMaxSpringStdAnzahl(3);
    teacher->SetMaxStdAnzahl(8);
    teacher->SetMinStdAnzahl(2);
    teacher->SetMaxAufsichtsAnzahl(4);
    teacher->SetMaxAufsichtsDauer(60);
    teacher->SetMittelname(QStringLiteral("Maria"));
    teacher->SetNachname(QStringLiteral("Müller"));
    teacher->SetPersonalnummer(QStringLiteral("P-17"));
    teacher->SetRaum(room);
    teacher->SetSchulnummer(QStringLiteral("123456"));
    teacher->SetTitel(QStringLiteral("Dr."));
    teacher->SetVorname(QStringLiteral("Anna"));
    teacher->SetVertretungseinschraenkung(9);
    teacher->SetMinWochentage(31);
    teacher->SetMaxWochentage(2);
    teacher->SetTelefon(QStringLiteral("0123 456"));
    teacher->SetUsername(QStringLiteral("amueller"));
    // A local object is enough, as SetSymbol takes a copy and keeps no pointer to this one.
    platform::TBitmap picture;
    picture.SetImage(SmallPicture());
    teacher->SetSymbol(&picture);
    auto* subject = Add<TZETLehrerfach>(teacher->Faecher());
    subject->SetFach(math);
    subject->SetStufeVon(5);
    subject->SetStufeBis(10);
    auto* change = Add<TZETLehrerSollAenderung>(teacher->LehrerSoll());
    // AnDienststelle is left at its false on purpose: a missing element reads as true, so the
    // check below holds only if false is really written.
    change->SetAusDrittsystem(true);
    change->SetBemerkung(QStringLiteral("Ermäßigung"));
    change->SetGueltigVon(46000);
    change->SetGueltigBis(46100);
    // 1.5 has an exact binary form, so the comparison after reading can be exact even for a float.
    change->SetStdAnzahl(1.5f);
    // Computed values are never stored.
    teacher->SetSoll(20);
    teacher->SetIst(18);

    // Each form is read into a plan of its own, held by a pointer local to the iteration; read and
    // readChange must not be used beyond it.
    for (TForm form : {TForm::Xml, TForm::Bin}) {
        SCOPED_TRACE(FormName(form));
        TMarletDataPtr<TZETPlan> copy = RoundTrip(form);
        ASSERT_EQ(copy->Lehrer()->Count(), 1);
        TZETLehrer* read = copy->Lehrer()->GetItem(0);
        EXPECT_EQ(read->Teams()->Count(), 1);
        EXPECT_EQ(read->Austritt(), 46000);
        EXPECT_EQ(read->Eintritt(), 40000);
        EXPECT_EQ(read->Email(), teacher->Email());
        EXPECT_EQ(read->Geschlecht(), 2);
        EXPECT_EQ(read->GebDatum(), 30000);
        EXPECT_EQ(read->MittagspauseDauer(), 45);
        EXPECT_EQ(read->MittagspauseMaxStd(), 7);
        EXPECT_EQ(read->MittagspauseMinStd(), 5);
        EXPECT_EQ(read->MaxSpringStdAnzahl(), 3);
        EXPECT_EQ(read->MaxStdAnzahl(), 8);
        EXPECT_EQ(read->MinStdAnzahl(), 2);
        EXPECT_EQ(read->MaxAufsichtsAnzahl(), 4);
        EXPECT_EQ(read->MaxAufsichtsDauer(), 60);
        EXPECT_EQ(read->Mittelname(), teacher->Mittelname());
        EXPECT_EQ(read->Nachname(), teacher->Nachname());
        EXPECT_EQ(read->Personalnummer(), teacher->Personalnummer());
        // An assertion rather than an expectation, because the next line dereferences the room; a
        // lost reference then fails the test instead of crashing it.
        ASSERT_NE(read->Raum(), nullptr);
        EXPECT_EQ(read->Raum()->Kuerzel(), QStringLiteral("R1"));
        EXPECT_EQ(read->Schulnummer(), teacher->Schulnummer());
        EXPECT_EQ(read->Titel(), teacher->Titel());
        EXPECT_EQ(read->Vorname(), teacher->Vorname());
        EXPECT_EQ(read->Vertretungseinschraenkung(), 9);
        EXPECT_EQ(read->MinWochentage(), 31);
        EXPECT_EQ(read->MaxWochentage(), 2);
        EXPECT_EQ(read->Telefon(), teacher->Telefon());
        EXPECT_EQ(read->Username(), teacher->Username());
        ASSERT_NE(read->Symbol(), nullptr);
        // Only the size is compared here; the pixels are compared where the picture is set,
        // without storage in between.
        EXPECT_EQ(read->Symbol()->Image().size(), QSize(2, 2));
        // The source has 20 and 18, so 0 shows that neither value travelled through the stored
        // form.
        EXPECT_EQ(read->Soll(), 0);
        EXPECT_EQ(read->Ist(), 0);
        ASSERT_EQ(read->Faecher()->Count(), 1);
        // Compares addresses within the copy: the subject reference has to be resolved to the
        // object the copy itself loaded, not merely to one with the same code.
        EXPECT_EQ(read->Faecher()->GetItem(0)->Fach(), copy->Faecher()->GetItem(0));
        EXPECT_EQ(read->Faecher()->GetItem(0)->StufeVon(), 5);
        EXPECT_EQ(read->Faecher()->GetItem(0)->StufeBis(), 10);
        ASSERT_EQ(read->LehrerSoll()->Count(), 1);
        TZETLehrerSollAenderung* readChange = read->LehrerSoll()->GetItem(0);
        EXPECT_FALSE(readChange->AnDienststelle());
        EXPECT_TRUE(readChange->AusDrittsystem());
        EXPECT_EQ(readChange->Bemerkung(), change->Bemerkung());
        EXPECT_EQ(readChange->GueltigVon(), 46000);
        EXPECT_EQ(readChange->GueltigBis(), 46100);
        EXPECT_EQ(readChange->StdAnzahl(), 1.5f);
    }
}

TEST_F(uPlandaten_Lehrer, ATeacherWithoutGenderIsRefused)
{
    // The same item with a Gender element added loads without error in the next test, so the
    // missing element is what makes the reader throw.
    const QByteArray document =
        PlanDocument("6.0.173", ListWithItem("Teacher", "Teacher", 11, QStringLiteral("<Code>MUE</Code>")));
    EXPECT_THROW(Load(Plan.get(), document), EMarletDataObjectReaderError);
}

// The default differs by origin: a new change starts with false, while a file without AtSite
// yields true. The writer therefore has to write false as "0"; leaving it out as a default would
// turn it into true on the next load.
TEST_F(uPlandaten_Lehrer, AtSiteIsTrueInFilesButFalseInNewChanges)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* change = Add<TZETLehrerSollAenderung>(teacher->LehrerSoll());
    EXPECT_FALSE(change->AnDienststelle());
    const auto document = SavedXml();
    const TXmlNode* node = ObjectXml(*document, change);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->TextOf(QStringLiteral("AtSite")), QStringLiteral("0"));
    // "LessonsCount" is required and so written with its 0.
    EXPECT_TRUE(node->Has(QStringLiteral("LessonsCount")));

    // LessonsCount is given because it is required, and AtSite is left out so that the reader's
    // own default shows.
    const QString changes = QStringLiteral(
        "<SetChanges><Items><Item Class=\"TeacherSetChange\" ID=\"{00000000-0000-0000-0000-000000000012}\">"
        "<LessonsCount>2</LessonsCount></Item></Items></SetChanges>");
    // Loads over the plan that already holds a teacher. The count of 1 below shows that the
    // content was replaced and not added to, so teacher and change are not to be used after this
    // call.
    Load(Plan.get(), PlanDocument("6.0.173", ListWithItem("Teacher", "Teacher", 11,
                                                          QStringLiteral("<Code>MUE</Code><Gender>1</Gender>") + changes)));
    ASSERT_EQ(Plan->Lehrer()->Count(), 1);
    ASSERT_EQ(Plan->Lehrer()->GetItem(0)->LehrerSoll()->Count(), 1);
    EXPECT_TRUE(Plan->Lehrer()->GetItem(0)->LehrerSoll()->GetItem(0)->AnDienststelle());
    EXPECT_EQ(Plan->Lehrer()->GetItem(0)->LehrerSoll()->GetItem(0)->StdAnzahl(), 2.0f);
}

// The setter does not compare pictures: the second round sets the same one again and must still
// report a change. A picture is kept as the teacher's own copy, equal in pixels but at another
// address.
TEST_F(uPlandaten_Lehrer, SettingThePictureAlwaysReportsAChangeAndNoneFreesIt)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    platform::TBitmap picture;
    picture.SetImage(SmallPicture());
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        // Clears the mark left by creating the teacher or by the round before, so that a nonzero
        // value afterwards can come only from SetSymbol.
        teacher->SetChanged(0);
        teacher->SetSymbol(&picture);
        EXPECT_NE(teacher->Changed(), 0);
        ASSERT_NE(teacher->Symbol(), nullptr);
        EXPECT_NE(teacher->Symbol(), &picture);
        EXPECT_EQ(teacher->Symbol()->Image(), picture.Image());
    }
    // The teacher's own picture given back to it stays.
    teacher->SetSymbol(teacher->Symbol());
    // In the call above the argument is the very object being replaced. A setter that freed its
    // old picture before copying the new one would read freed memory there.
    ASSERT_NE(teacher->Symbol(), nullptr);
    EXPECT_EQ(teacher->Symbol()->Image(), picture.Image());

    teacher->SetChanged(0);
    teacher->SetSymbol(nullptr);
    EXPECT_NE(teacher->Changed(), 0);
    EXPECT_EQ(teacher->Symbol(), nullptr);
    const auto document = SavedXml();
    EXPECT_FALSE(ObjectXml(*document, teacher)->Has(QStringLiteral("Symbol")));
}

// Assign takes over the code as well, so the target changes from ABE to MUE. The room is copied as
// a reference to the same object. The computed Soll is left behind: the source has 12, the target
// stays at 0.
TEST_F(uPlandaten_Lehrer, AssignCopiesTheStoredFieldsAndTheSupervisionFlag)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* source = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    source->SetNachname(QStringLiteral("Müller"));
    source->SetRaum(room);
    source->SetKeineAufsicht(true);
    source->SetMaxWochentage(3);
    source->SetSoll(12);
    auto* target = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ABE"));
    target->Assign(source);
    EXPECT_EQ(target->Kuerzel(), QStringLiteral("MUE"));
    EXPECT_EQ(target->Nachname(), QStringLiteral("Müller"));
    EXPECT_EQ(target->Raum(), room);
    EXPECT_TRUE(target->KeineAufsicht());
    EXPECT_EQ(target->MaxWochentage(), 3);
    EXPECT_EQ(target->Soll(), 0);

    // Another class is ignored.
    target->Assign(room);
    // The room's code is R1, so a copy that went by the shared code field alone would show up
    // here.
    EXPECT_EQ(target->Kuerzel(), QStringLiteral("MUE"));
}

// The second argument asks for an exact match of case and is off by default: "AMueller" finds
// "amueller" without it and nothing with it. The third names a teacher to pass over, which lets a
// caller ask whether anyone else has the name.
TEST_F(uPlandaten_Lehrer, FindUserSkipsTheExcludedTeacher)
{
    auto* first = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("A"));
    auto* second = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("B"));
    first->SetUsername(QStringLiteral("amueller"));
    second->SetUsername(QStringLiteral("bschulz"));
    EXPECT_EQ(Plan->Lehrer()->FindUser(QStringLiteral("AMueller")), first);
    EXPECT_EQ(Plan->Lehrer()->FindUser(QStringLiteral("AMueller"), true), nullptr);
    // The name matches, but its only bearer is excluded, so the result is null.
    EXPECT_EQ(Plan->Lehrer()->FindUser(QStringLiteral("amueller"), false, first), nullptr);
    // Excluding one teacher must not hide another who matches.
    EXPECT_EQ(Plan->Lehrer()->FindUser(QStringLiteral("bschulz"), true, first), second);
}

TEST_F(uPlandaten_Lehrer, DisplayNames)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* subject = Add<TZETLehrerfach>(teacher->Faecher());
    auto* change = Add<TZETLehrerSollAenderung>(teacher->LehrerSoll());
    EXPECT_EQ(teacher->DisplayName(), QStringLiteral("Lehrer \"MUE\""));
    EXPECT_EQ(subject->DisplayName(), QStringLiteral("Lehrerfach \"Unbenannt\""));
    // A teacher's subject has no name of its own and shows the code of the subject it refers to,
    // so its display name changes from the placeholder to M.
    subject->SetFach(Add<TZETFach>(Plan->Faecher(), QStringLiteral("M")));
    EXPECT_EQ(subject->DisplayName(), QStringLiteral("Lehrerfach \"M\""));
    EXPECT_EQ(change->DisplayName(), QStringLiteral("Lehrer-Soll-Änderung"));
    EXPECT_EQ(Plan->Lehrer()->ListDisplayName(), QStringLiteral("Lehrerliste"));
}

// Sets up references from single fields, lists and dependent records, with a second teacher beside
// the first in several places to show that only references to the removed one go. Most holders
// survive with the field emptied; an absence leaves the plan's list together with its teacher.
TEST_F(uPlandaten_Lehrer, FreeingATeacherClearsEveryReferenceToIt)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* other = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ABE"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    room->SetLehrer(teacher);
    auto* student = Add<TZETSchueler>(Plan->Schueler(), QStringLiteral("S1"));
    student->SetTutor(teacher);
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    klasse->SetLehrer1(teacher);
    // The same teacher in both places: clearing must not stop after the first match.
    klasse->SetLehrer2(teacher);
    auto* otherClass = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5b"));
    // The first place names the other teacher and must stay, while the second is cleared.
    otherClass->SetLehrer1(other);
    otherClass->SetLehrer2(teacher);
    TZETVeranstaltung* lesson = AddLesson();
    lesson->Lehrer()->Add(teacher);
    lesson->Lehrer()->Add(other);
    TZETTermin* appointment = AddAppointment(lesson);
    appointment->Lehrer()->Add(teacher);
    auto* area = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), QStringLiteral("Hof"));
    auto* supervision = Add<TZETAufsicht>(area->Aufsichten());
    supervision->SetLehrer(teacher);
    teacher->Aufsichten()->Add(supervision);
    // One that names the teacher without standing in the teacher's list.
    auto* unlisted = Add<TZETAufsicht>(area->Aufsichten());
    unlisted->SetLehrer(teacher);
    auto* absence = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    absence->SetLehrer(teacher);
    auto* otherAbsence = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    otherAbsence->SetLehrer(other);
    auto* total = Add<TZETAnrechnung>(Plan->Anrechnungen());
    total->SetLehrer(teacher);

    // Frees the teacher, so neither it nor its absence is touched in the checks that follow.
    Plan->Lehrer()->Remove(teacher);

    EXPECT_EQ(room->Lehrer(), nullptr);
    EXPECT_EQ(student->Tutor(), nullptr);
    EXPECT_EQ(klasse->Lehrer1(), nullptr);
    EXPECT_EQ(klasse->Lehrer2(), nullptr);
    EXPECT_EQ(otherClass->Lehrer1(), other);
    EXPECT_EQ(otherClass->Lehrer2(), nullptr);
    ASSERT_EQ(lesson->Lehrer()->Count(), 1);
    EXPECT_EQ(lesson->Lehrer()->GetItem(0), other);
    EXPECT_EQ(appointment->Lehrer()->Count(), 0);
    EXPECT_EQ(supervision->Lehrer(), nullptr);
    EXPECT_EQ(unlisted->Lehrer(), nullptr);
    // Both supervisions stay in their area and merely lose the teacher, whether or not his list
    // held them.
    EXPECT_EQ(area->Aufsichten()->Count(), 2);
    ASSERT_EQ(Plan->Fehlzeiten()->Count(), 1);
    // Two absences become one: the removed teacher's is gone, the other teacher's is the same
    // object as before.
    EXPECT_EQ(Plan->Fehlzeiten()->GetItem(0), otherAbsence);
    EXPECT_EQ(total->Lehrer(), nullptr);
    EXPECT_EQ(Plan->Lehrer()->Count(), 1);
}

// Email and phone keep their old values when the XML lacks them, while the title is reset. A
// reader change that treats all texts alike breaks one half of this.
TEST_F(uPlandaten_Lehrer, ReadingIntoAnExistingTeacherKeepsAMissingAddressAndNumber)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    teacher->SetEmail(QStringLiteral("mue@schule.example"));
    teacher->SetTelefon(QStringLiteral("0123 456"));
    teacher->SetTitel(QStringLiteral("Dr."));
    // Carries the teacher's own ID and the required Gender, but leaves out the email, phone and
    // title that were set above.
    const QByteArray xml = QStringLiteral("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Storage>"
                                          "<Teacher Class=\"Teacher\" ID=\"%1\"><Code>MUE</Code><Gender>1</Gender>"
                                          "</Teacher></Storage>")
                               .arg(teacher->ID().ToString())
                               .toUtf8();
    TMarletMemoryStream stream;
    stream.WriteBuffer(xml.constData(), xml.size());
    // Writing leaves the position at the end; without going back to the start the reader would
    // find nothing to read.
    stream.SetPosition(0);
    TMarletDataObjectXMLReader reader(Plan.get(), stream, true);
    // The result is the object passed in, which shows that it was filled in place and not replaced
    // by a new one.
    EXPECT_EQ(reader.ReadDataObject(QStringLiteral("Teacher"), teacher), teacher);
    EXPECT_EQ(teacher->Geschlecht(), 1);
    EXPECT_EQ(teacher->Email(), QStringLiteral("mue@schule.example"));
    EXPECT_EQ(teacher->Telefon(), QStringLiteral("0123 456"));
    // Every other text falls back to its default.
    EXPECT_EQ(teacher->Titel(), QString());
}
