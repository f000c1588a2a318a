/*
 * Tests classes, students and course choices of a plan: their stored form, their links in both
 * directions, the clean-up when one of them is freed, the searches and Assign. The tests build
 * objects in the fixture's plan or read a shared document, then save and load through memory
 * streams. Links are checked from both ends, since setting a student's class also changes the
 * class's student list. Snapshot turns the classes and students of a plan into one text, so that a
 * plan can be compared with its copies in XML and binary form.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

#include <functional>
#include <type_traits>

#include "foundation/MarletIO.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "tests/support/TestSupport.h"

namespace {

struct TClassesFixture : ::testing::Test
{
    // Created anew for each test together with the fixture. Tests that compare a read result make
    // a second plan and pass it to the static helpers, which is why those take the plan as a
    // parameter.
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    static QByteArray SaveXml(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToXMLStream(stream);
        return stream.ToByteArray();
    }
    // Puts the bytes into a stream and goes back to its start, because writing leaves the position
    // behind the last byte. An exception from the read passes through to the caller, and the tests
    // with EXPECT_THROW depend on that.
    static void LoadXml(TZETPlan* APlan, const QByteArray& AnXml)
    {
        TMarletMemoryStream stream;
        stream.WriteBuffer(AnXml.constData(), AnXml.size());
        stream.SetPosition(0);
        APlan->LoadFromXMLStream(stream);
    }
    static QByteArray SaveBin(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToBinStream(stream);
        return stream.ToByteArray();
    }
    // Needs the same step back to position 0 as the XML form before the plan can be read.
    static void LoadBin(TZETPlan* APlan, const QByteArray& ABytes)
    {
        TMarletMemoryStream stream;
        stream.WriteBuffer(ABytes.constData(), ABytes.size());
        stream.SetPosition(0);
        APlan->LoadFromBinStream(stream);
    }
    // Gives an empty array if the file cannot be opened. The tests then fail at their own
    // assertions or in the read, not here.
    static QByteArray Document()
    {
        QFile file(testsupport::DataPath(QStringLiteral("plans/classes/classes.tesmar")));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }
    // Creates the item for the list, adds it and then sets its code. For a type not derived from
    // TZETStammobjekt, such as a course choice or a lesson, ACode is ignored.
    template <class T, class L>
    T* Add(L* AList, const QString& ACode = QString())
    {
        T* item = NewDataObject<T>(AList);
        AList->Add(item);
        // The test is made at compile time, so the call to SetKuerzel is not compiled for types
        // that may lack it.
        if constexpr (std::is_base_of_v<TZETStammobjekt, T>)
            item->SetKuerzel(ACode);
        return item;
    }
    TZETKlasse* AddClass(const QString& ACode) { return Add<TZETKlasse>(Plan->Klassen(), ACode); }
    TZETSchueler* AddStudent(const QString& ACode) { return Add<TZETSchueler>(Plan->Schueler(), ACode); }
    TZETVeranstaltung* AddLesson() { return Add<TZETVeranstaltung>(Plan->Veranstaltungen()); }
    // Tells whether AnAction records a change in the plan. The log is emptied first, so operations
    // from the preparation do not count; it stays active afterwards.
    bool Changes(const std::function<void()>& AnAction)
    {
        Plan->ChangeLog()->Clear();
        Plan->ChangeLog()->Activate();
        AnAction();
        return Plan->ChangeLog()->OperationCount() > 0;
    }
};

// The stored fields of the document's objects, to compare read plans.
std::string Snapshot(const TZETPlan* APlan)
{
    // References are written as IDs, because two plans hold different objects at different
    // addresses. A null reference becomes "-", which keeps the number of lines the same.
    auto ref = [](const TMarletDataAbstractObject* O) { return O ? O->IDAsString() : QStringLiteral("-"); };
    QStringList out;
    for (int32_t i = 0; i < APlan->Klassen()->Count(); ++i) {
        // The student list goes in as a count. Which student belongs to which class is recorded in
        // the loop below through the student's own class reference.
        const TZETKlasse* k = APlan->Klassen()->GetItem(i);
        out << k->Kuerzel() << QString::number(k->Jahressummen()) << ref(k->AssoziierteKlasse()) << k->Attribute()
            << QString::number(k->Dauer()) << QString::number(k->Faktor()) << QString::number(k->Stufe())
            << QString::number(k->MaxStdAnzahl()) << QString::number(int(k->Modus())) << ref(k->Raum())
            << QString::number(k->Schueler()->Count()) << QString::number(k->SchuelerAnzahl())
            << QString::number(int(k->Tagesabstand())) << ref(k->Lehrer1()) << k->Username()
            << QString::number(k->ZeitraumStart()) << ref(k->IntegrierteKlasse());
    }
    for (int32_t i = 0; i < APlan->Schueler()->Count(); ++i) {
        const TZETSchueler* s = APlan->Schueler()->GetItem(i);
        out << s->Kuerzel() << QString::number(int(s->Geschlecht())) << QString::number(s->GebDatum())
            << ref(s->Klasse()) << s->Nachname() << s->Vorname() << s->SchuelerNr() << ref(s->Tutor())
            << s->Pruefung() << QString::number(s->KeineFachwahl()) << QString::number(s->Stufe());
        // The choices follow directly after their student, so a choice that ends up with another
        // student changes the text as well.
        for (int32_t j = 0; j < s->Kurswahlen()->Count(); ++j) {
            const TZETKurswahl* w = s->Kurswahlen()->GetItem(j);
            out << w->Bemerkung() << ref(w->Fach()) << QString::number(w->Fix()) << GewaehltToString(w->Gewaehlt())
                << ref(w->Kurs()) << QString::number(w->KursNr()) << QString::number(w->Pflicht())
                << QString::number(w->Stunden());
        }
    }
    // One field per line, and a std::string rather than a QString, so that GoogleTest prints
    // readable text when two snapshots differ.
    return out.join(QLatin1Char('\n')).toStdString();
}

} // namespace

using uPlandaten_Klassen = TClassesFixture;

// Checks single fields of the document first and compares snapshots afterwards. The first part is
// needed because a field that is wrongly read in the same way each time would give equal
// snapshots.
TEST_F(uPlandaten_Klassen, ReadsTheDocumentWithBothSidesOfTheClassLink)
{
    LoadXml(Plan.get(), Document());
    ASSERT_EQ(Plan->Klassen()->Count(), 2);
    ASSERT_EQ(Plan->Schueler()->Count(), 1);
    TZETKlasse* a = Plan->Klassen()->GetItem(0);
    TZETKlasse* b = Plan->Klassen()->GetItem(1);
    TZETSchueler* anna = Plan->Schueler()->GetItem(0);

    EXPECT_EQ(a->AssoziierteKlasse(), b);
    // The two classes refer to each other, so one of the references names a class that comes later
    // in the document than the object holding it.
    EXPECT_EQ(b->IntegrierteKlasse(), a);
    EXPECT_EQ(a->Faktor(), 1.5f);
    EXPECT_EQ(a->Stufe(), 5);
    EXPECT_EQ(a->Modus(), TZETKlassenmodus::cmCourse);
    EXPECT_EQ(a->Tagesabstand(), TZETTagesabstand::zetWeekend1day);
    EXPECT_EQ(a->Lehrer1(), Plan->Lehrer()->GetItem(0));
    EXPECT_EQ(a->Raum(), Plan->Raeume()->GetItem(0));
    EXPECT_EQ(a->SchuelerAnzahl(), 28);
    // The second class shows the defaults: level -1 and factor 1.
    EXPECT_EQ(b->Stufe(), -1);
    EXPECT_EQ(b->Faktor(), 1.0f);

    EXPECT_EQ(anna->Klasse(), a);
    // The link is read from the student's side and must also appear in the list of the class.
    ASSERT_EQ(a->Schueler()->Count(), 1);
    EXPECT_EQ(a->Schueler()->GetItem(0), anna);
    EXPECT_EQ(anna->Geschlecht(), TZETGeschlecht::gWeiblich);
    EXPECT_EQ(anna->Tutor(), Plan->Lehrer()->GetItem(0));
    EXPECT_EQ(anna->Pruefung(), QStringLiteral("Abitur"));
    EXPECT_EQ(anna->Stufe(), 11);
    // The student's own level is 11, but Klassenstufe takes the 5 of the class.
    EXPECT_EQ(anna->Klassenstufe(), 5);
    EXPECT_EQ(anna->DisplayName(), QStringLiteral("Schüler \"Anna Berg\""));
    EXPECT_EQ(a->DisplayName(), QStringLiteral("Klasse \"5a\""));

    ASSERT_EQ(anna->Kurswahlen()->Count(), 1);
    TZETKurswahl* choice = anna->Kurswahlen()->GetItem(0);
    EXPECT_EQ(choice->Schueler(), anna);
    EXPECT_EQ(choice->Fach(), Plan->Faecher()->GetItem(0));
    EXPECT_EQ(choice->Kurs(), Plan->Veranstaltungen()->GetItem(0));
    EXPECT_EQ(choice->Gewaehlt(), TZETGewaehlt({1, 3}));
    EXPECT_EQ(choice->KursNr(), 2);
    EXPECT_EQ(choice->Stunden(), 5);
    EXPECT_EQ(choice->DisplayName(), QStringLiteral("Kurswahl (Fach: M)"));

    // Written again in both forms, the objects read back the same.
    const std::string read = Snapshot(Plan.get());
    TMarletDataPtr<TZETPlan> fromXml{NewDataObject<TZETPlan>()};
    LoadXml(fromXml.get(), SaveXml(Plan.get()));
    EXPECT_EQ(Snapshot(fromXml.get()), read);
    TMarletDataPtr<TZETPlan> fromBin{NewDataObject<TZETPlan>()};
    LoadBin(fromBin.get(), SaveBin(Plan.get()));
    EXPECT_EQ(Snapshot(fromBin.get()), read);
}

// Swaps one reference at a time for one that names another class of object and expects the read to
// throw. Each case covers a different holder: a class, a student and a course choice.
TEST_F(uPlandaten_Klassen, AReferenceToAnObjectOfAnotherClassFailsTheRead)
{
    struct TCase
    {
        // From must match the document character by character, blanks included, as it is searched
        // for as plain text.
        QByteArray From, To;
    };
    const TCase cases[] = {
        // A class's room that is a teacher.
        {"<Room Class=\"Room\" ID=\"{00000000-0000-0000-0000-000000000031}\" />",
         "<Room Class=\"Teacher\" ID=\"{00000000-0000-0000-0000-000000000011}\" />"},
        // A student's class that is a student.
        {"<Class Class=\"Class\" ID=\"{00000000-0000-0000-0000-000000000051}\" />",
         "<Class Class=\"Student\" ID=\"{00000000-0000-0000-0000-000000000061}\" />"},
        // A course choice's course that is a subject.
        {"<Course Class=\"Event\" ID=\"{00000000-0000-0000-0000-000000000021}\" />",
         "<Course Class=\"Subject\" ID=\"{00000000-0000-0000-0000-000000000041}\" />"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.To.constData());
        QByteArray xml = Document();
        // Stops if the text is not found. The document would otherwise be read unchanged, and the
        // missing exception would point to the wrong cause.
        ASSERT_TRUE(xml.contains(c.From));
        xml.replace(c.From, c.To);
        // A new plan for each case, so no object from an earlier read can take part in resolving a
        // reference.
        TMarletDataPtr<TZETPlan> plan{NewDataObject<TZETPlan>()};
        EXPECT_THROW(LoadXml(plan.get(), xml), EMarletException);
    }
}

TEST_F(uPlandaten_Klassen, WritesOnlyWhatDiffersFromTheDefaults)
{
    TZETKlasse* k = AddClass(QStringLiteral("6c"));
    TZETSchueler* s = AddStudent(QStringLiteral("S"));
    // An empty choice is enough to have its element written. It supplies the Selected element
    // checked below and shows that the course number is left out at its default.
    TZETKurswahl* empty = Add<TZETKurswahl>(s->Kurswahlen());
    (void)empty;
    QByteArray xml = SaveXml(Plan.get());
    for (const char* tag : {"<Level>", "<Factor>", "<ClassMode>", "<CourseNo>", "<DateOfBirth>"})
        EXPECT_FALSE(xml.contains(tag)) << tag;
    // Always written: the student's gender and examination, the choice's semesters.
    EXPECT_TRUE(xml.contains("<Gender>0</Gender>"));
    // Searched without the closing bracket, so an empty element in its short form matches too.
    EXPECT_TRUE(xml.contains("<Audit"));
    EXPECT_TRUE(xml.contains("<Selected>000000</Selected>"));

    // 1.5 differs from the default of 1, so the element that was missing above must now appear.
    k->SetFaktor(1.5f);
    k->SetBildungsgang(nullptr);
    xml = SaveXml(Plan.get());
    EXPECT_TRUE(xml.contains("<Factor>1.5</Factor>"));

    // A student without gender fails to read.
    xml.replace("<Gender>0</Gender>", "");
    TMarletDataPtr<TZETPlan> other{NewDataObject<TZETPlan>()};
    // The gender is required when reading, which is why it is written even at 0. Leaving it out
    // like the other defaults would produce plans that cannot be read again.
    EXPECT_THROW(LoadXml(other.get(), xml), EMarletException);
}

// The reference to the course of education has to appear in two places of a class. Dropping one of
// them as a duplicate would change the stored form.
TEST_F(uPlandaten_Klassen, TheCourseOfEducationIsStoredTwice)
{
    TZETKlasse* k = AddClass(QStringLiteral("BG1"));
    TZETBildungsgang* course = Add<TZETBildungsgang>(Plan->Verzeichnisse()->Bildungsgaenge());
    k->SetBildungsgang(course);
    // The duration is set so that its element is written. It serves as the mark between the two
    // places.
    k->SetDauer(3);
    k->SetGebaeude(nullptr);
    const QByteArray xml = SaveXml(Plan.get());
    // Left open after the ID, so the search does not depend on how the element is closed. The ID
    // keeps other courses of education from being counted.
    const QByteArray element =
        "<ProfessionalTrainingCourse Class=\"ProfessionalTrainingCourse\" ID=\"" + course->IDAsString().toLatin1() + "\"";
    ASSERT_EQ(xml.count(element), 2) << xml.constData();
    // The first stands between "Attributes" and "Duration", the second after "Building".
    const qsizetype first = xml.indexOf(element);
    EXPECT_LT(first, xml.indexOf("<Duration>"));
    // The search starts one character behind the first match and therefore finds the second. If
    // there were none, indexOf would give -1 and the comparison would fail.
    EXPECT_GT(xml.indexOf(element, first + 1), xml.indexOf("<Duration>"));
}

// Sets just the student's side and follows the lists of both classes: a move from A to B removes
// the student from one list and enters it in the other.
TEST_F(uPlandaten_Klassen, MovingAStudentUpdatesBothClasses)
{
    TZETKlasse* a = AddClass(QStringLiteral("A"));
    TZETKlasse* b = AddClass(QStringLiteral("B"));
    TZETSchueler* s = AddStudent(QStringLiteral("S"));
    s->SetKlasse(a);
    EXPECT_TRUE(a->Schueler()->Contains(s));
    s->SetKlasse(b);
    EXPECT_FALSE(a->Schueler()->Contains(s));
    ASSERT_EQ(b->Schueler()->Count(), 1);
    EXPECT_EQ(b->Schueler()->GetItem(0), s);

    // Setting the class that is already set must neither record a change nor enter the student a
    // second time.
    EXPECT_FALSE(Changes([&] { s->SetKlasse(b); }));
    EXPECT_EQ(b->Schueler()->Count(), 1);

    EXPECT_TRUE(Changes([&] { s->SetKlasse(nullptr); }));
    EXPECT_TRUE(b->Schueler()->IsEmpty());
}

// Gives the class one reference of each kind that the clean-up has to find: from another class in
// two fields, from a student, from a lesson and from an absence. Each list also holds something
// that belongs to the other class and has to stay.
TEST_F(uPlandaten_Klassen, FreeingAClassClearsWhatRefersToIt)
{
    TZETKlasse* gone = AddClass(QStringLiteral("G"));
    TZETKlasse* stays = AddClass(QStringLiteral("S"));
    stays->SetAssoziierteKlasse(gone);
    stays->SetIntegrierteKlasse(gone);
    TZETSchueler* student = AddStudent(QStringLiteral("P"));
    student->SetKlasse(gone);
    TZETVeranstaltung* lesson = AddLesson();
    lesson->Klassen()->Add(gone);
    lesson->Klassen()->Add(stays);
    auto* absence = Add<TZETKlassenfehlzeit>(Plan->Fehlzeiten());
    absence->SetKlasse(gone);
    auto* otherAbsence = Add<TZETKlassenfehlzeit>(Plan->Fehlzeiten());
    otherAbsence->SetKlasse(stays);

    Plan->Klassen()->Remove(gone);
    EXPECT_EQ(stays->AssoziierteKlasse(), nullptr);
    EXPECT_EQ(stays->IntegrierteKlasse(), nullptr);
    EXPECT_EQ(student->Klasse(), nullptr);
    ASSERT_EQ(lesson->Klassen()->Count(), 1);
    EXPECT_EQ(lesson->Klassen()->GetItem(0), stays);
    // The absence of the removed class is removed with it. The absence of a teacher behaves
    // differently towards its calendar entry: there the absence stays and just the reference is
    // cleared.
    ASSERT_EQ(Plan->Fehlzeiten()->Count(), 1);
    EXPECT_EQ(Plan->Fehlzeiten()->Item(0), otherAbsence);

    // Clearing the whole plan skips the clean-up and frees everything.
    student->SetKlasse(stays);
    Plan->Reset();
    EXPECT_TRUE(Plan->Klassen()->IsEmpty());
    EXPECT_TRUE(Plan->Schueler()->IsEmpty());
}

// The student is known to a class, to a lesson and, through its own choice, to the same lesson
// once more. After the removal each list must hold exactly the other student, so the lesson must
// not lose a second one.
TEST_F(uPlandaten_Klassen, FreeingAStudentLeavesNoReferenceToIt)
{
    TZETKlasse* k = AddClass(QStringLiteral("K"));
    TZETSchueler* gone = AddStudent(QStringLiteral("G"));
    TZETSchueler* stays = AddStudent(QStringLiteral("S"));
    gone->SetKlasse(k);
    stays->SetKlasse(k);
    TZETVeranstaltung* lesson = AddLesson();
    lesson->Schueler()->Add(gone);
    lesson->Schueler()->Add(stays);
    TZETKurswahl* choice = Add<TZETKurswahl>(gone->Kurswahlen());
    choice->SetKurs(lesson);

    Plan->Schueler()->Remove(gone);
    ASSERT_EQ(k->Schueler()->Count(), 1);
    EXPECT_EQ(k->Schueler()->GetItem(0), stays);
    ASSERT_EQ(lesson->Schueler()->Count(), 1);
    EXPECT_EQ(lesson->Schueler()->GetItem(0), stays);
}

// Follows one course through two choices of the same student. The steps depend on each other: the
// copy has to lose its course before it is removed, or its removal would already take the student
// out of the lesson.
TEST_F(uPlandaten_Klassen, CourseChoicesKeepTheirCourseAndLeaveIt)
{
    TZETSchueler* s = AddStudent(QStringLiteral("S"));
    TZETFach* maths = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    TZETFach* german = Add<TZETFach>(Plan->Faecher(), QStringLiteral("D"));
    TZETVeranstaltung* course = AddLesson();
    course->Schueler()->Add(s);
    // Adding the student to the lesson also enters the lesson in the student's list; the end of
    // the test checks that both sides are undone.
    ASSERT_TRUE(s->Veranstaltungen()->Contains(course));

    TZETKurswahl* choice = Add<TZETKurswahl>(s->Kurswahlen());
    EXPECT_EQ(choice->KursNr(), -1);
    EXPECT_EQ(choice->DisplayName(), QStringLiteral("Kurswahl (Fach: Unbenannt)"));
    // The subject has to be set before the course, because setting a subject clears the course.
    choice->SetFach(maths);
    choice->SetKurs(course);
    // Assigning keeps the source's course although the subject setter clears it.
    TZETKurswahl* copy = Add<TZETKurswahl>(s->Kurswahlen());
    // Starts with another subject, so that Assign really changes it and meets the clearing of the
    // course.
    copy->SetFach(german);
    copy->Assign(choice);
    EXPECT_EQ(copy->Fach(), maths);
    EXPECT_EQ(copy->Kurs(), course);
    copy->SetFach(german);
    EXPECT_EQ(copy->Kurs(), nullptr);
    s->Kurswahlen()->Remove(copy);
    // The removed copy had no course any more, so the student's place in the lesson is untouched.
    EXPECT_TRUE(course->Schueler()->Contains(s));

    // Freeing a choice placed in a course takes the student out of it.
    s->Kurswahlen()->Remove(choice);
    EXPECT_FALSE(course->Schueler()->Contains(s));
    EXPECT_FALSE(s->Veranstaltungen()->Contains(course));
}

// Character n of the text stands for semester n and is 1 if it was chosen: {1, 3} gives "101000"
// and the empty set "000000".
TEST_F(uPlandaten_Klassen, SemestersAreStoredAsSixCharacters)
{
    struct TCase
    {
        TZETGewaehlt Semesters;
        const char* Text;
    };
    TZETSchueler* s = AddStudent(QStringLiteral("S"));
    for (const TCase& c : {TCase{TZETGewaehlt({1, 3}), "101000"}, TCase{TZETGewaehlt(), "000000"},
                           TCase{TZETGewaehlt({1, 2, 3, 4, 5, 6}), "111111"}}) {
        SCOPED_TRACE(c.Text);
        // Leaves one choice per pass. With older ones in the list, the search in the text and
        // GetItem(0) could find the result of an earlier pass.
        s->Kurswahlen()->Clear();
        Add<TZETKurswahl>(s->Kurswahlen())->SetGewaehlt(c.Semesters);
        const QByteArray xml = SaveXml(Plan.get());
        EXPECT_TRUE(xml.contains(QByteArray("<Selected>") + c.Text + "</Selected>"));
        TMarletDataPtr<TZETPlan> read{NewDataObject<TZETPlan>()};
        LoadXml(read.get(), xml);
        EXPECT_EQ(read->Schueler()->GetItem(0)->Kurswahlen()->GetItem(0)->Gewaehlt(), c.Semesters);
    }
    // The plan still holds the last case of the loop, whose text is "111111". The replacement
    // below finds nothing if the cases are put in another order.
    QByteArray xml = SaveXml(Plan.get());
    xml.replace("<Selected>111111</Selected>", "<Selected>11</Selected>");
    TMarletDataPtr<TZETPlan> read{NewDataObject<TZETPlan>()};
    LoadXml(read.get(), xml);
    // A text of two characters is not read as semesters 1 and 2; the set stays empty, and the read
    // does not fail.
    EXPECT_TRUE(read->Schueler()->GetItem(0)->Kurswahlen()->GetItem(0)->Gewaehlt().IsEmpty());
}

// Ben's student number is set to the text of Anna's ID, so one address fits both students and the
// order of the comparisons decides.
TEST_F(uPlandaten_Klassen, StudentsAreFoundByNumberNameLoginAndGuid)
{
    TZETSchueler* anna = AddStudent(QStringLiteral("A"));
    anna->SetVorname(QStringLiteral("Anna"));
    anna->SetNachname(QStringLiteral("Berg"));
    anna->SetUsername(QStringLiteral("aberg"));
    TZETSchueler* ben = AddStudent(QStringLiteral("B"));
    ben->SetSchuelerNr(GetObjektIDText(anna));
    TZETSchuelerliste* list = Plan->Schueler();

    // A student number goes before any GUID comparison.
    EXPECT_EQ(list->WebFind(GetObjektIDText(anna)), ben);
    ben->SetSchuelerNr(QStringLiteral("17"));
    EXPECT_EQ(list->WebFind(QStringLiteral("17")), ben);
    // Capital letters and two blanks inside the ID must not prevent the match.
    QString spaced = GetObjektIDText(anna).toUpper();
    spaced.insert(3, QStringLiteral("  "));
    EXPECT_EQ(list->WebFind(spaced), anna);
    EXPECT_EQ(list->WebFind(QStringLiteral("unbekannt")), nullptr);
    // Anna has no student number: an empty address must not find her.
    EXPECT_EQ(list->WebFind(QString()), nullptr);

    // Names match without regard to case unless the third argument is true. The fourth names a
    // student to pass over, which lets a caller look for another student with the same name.
    EXPECT_EQ(list->FindName(QStringLiteral("anna"), QStringLiteral("BERG")), anna);
    EXPECT_EQ(list->FindName(QStringLiteral("anna"), QStringLiteral("BERG"), true), nullptr);
    EXPECT_EQ(list->FindName(QStringLiteral("Anna"), QStringLiteral("Berg"), true, anna), nullptr);
    EXPECT_EQ(list->FindSchuelerNr(QStringLiteral("17")), ben);
    EXPECT_EQ(list->FindUser(QStringLiteral("ABERG")), anna);
    EXPECT_EQ(list->FindUser(QStringLiteral("ABERG"), true), nullptr);

    TZETKlasse* k = AddClass(QStringLiteral("K"));
    k->SetUsername(QStringLiteral("klasse"));
    EXPECT_EQ(Plan->Klassen()->FindUser(QStringLiteral("Klasse")), k);
    // The class itself is passed over, and no other class has this login, so the result is null
    // although the name fits.
    EXPECT_EQ(Plan->Klassen()->FindUser(QStringLiteral("klasse"), false, k), nullptr);

    TMarletDataPtr<TZETPlan> empty{NewDataObject<TZETPlan>()};
    EXPECT_EQ(empty->Schueler()->WebFind(QStringLiteral("17")), nullptr);
}

TEST_F(uPlandaten_Klassen, AStudentsTimeFrameAndLevelComeFromItsClass)
{
    TZETSchueler* s = AddStudent(QStringLiteral("S"));
    TZETZeitrahmen* own = Add<TZETZeitrahmen>(Plan->Zeitrahmen());
    TZETZeitrahmen* classFrame = Add<TZETZeitrahmen>(Plan->Zeitrahmen());
    s->SetZeitrahmen(own);
    s->SetStufe(12);
    // Without a class the time frame of the plan's settings applies, even though the student has
    // one of its own. The level behaves differently: there the student's own 12 is used.
    EXPECT_EQ(s->Timeframe(), Plan->Einstellungen()->Zeitrahmen());
    EXPECT_EQ(s->Klassenstufe(), 12);

    TZETKlasse* k = AddClass(QStringLiteral("K"));
    k->SetZeitrahmen(classFrame);
    k->SetStufe(7);
    s->SetKlasse(k);
    // With a class, both values come from it and the student's own frame and level no longer
    // count.
    EXPECT_EQ(s->Timeframe(), classFrame);
    EXPECT_EQ(s->Klassenstufe(), 7);

    // Display names leave out empty name parts.
    struct TCase
    {
        const char* Vorname;
        const char* Mittelname;
        const char* Nachname;
        const char* Shown;
    };
    // The empty middle name in the first case must not leave two blanks, and a missing first or
    // last name must leave none at the edge.
    for (const TCase& c : {TCase{"Anna", "", "Berg", "Anna Berg"}, TCase{"Anna", "Maria", "Berg", "Anna Maria Berg"},
                           TCase{"", "", "Berg", "Berg"}, TCase{"Anna", "", "", "Anna"}}) {
        SCOPED_TRACE(c.Shown);
        s->SetVorname(QString::fromUtf8(c.Vorname));
        s->SetMittelname(QString::fromUtf8(c.Mittelname));
        s->SetNachname(QString::fromUtf8(c.Nachname));
        EXPECT_EQ(s->DisplayName(), QStringLiteral("Schüler \"%1\"").arg(QString::fromUtf8(c.Shown)));
    }
}

// Assign is tested for a class and for a student, since they treat their links differently: the
// class takes over a list, the student enters itself in one.
TEST_F(uPlandaten_Klassen, AssignCopiesTheFieldsOfTheSameClassOnly)
{
    LoadXml(Plan.get(), Document());
    TZETKlasse* a = Plan->Klassen()->GetItem(0);
    TZETKlasse* copy = AddClass(QStringLiteral("X"));
    copy->Assign(a);
    EXPECT_EQ(copy->Faktor(), 1.5f);
    EXPECT_EQ(copy->AssoziierteKlasse(), a->AssoziierteKlasse());
    // The copy lists the student too, yet the student keeps its old class: the twin assigned from
    // it below still gets the first class.
    EXPECT_EQ(copy->Schueler()->Count(), 1);
    EXPECT_EQ(copy->Tagesabstand(), TZETTagesabstand::zetWeekend1day);
    // A student as the source has no effect on a class, so the factor stays at 1.5.
    copy->Assign(Plan->Schueler()->GetItem(0));
    EXPECT_EQ(copy->Faktor(), 1.5f);

    TZETSchueler* anna = Plan->Schueler()->GetItem(0);
    TZETSchueler* twin = AddStudent(QStringLiteral("T"));
    twin->Assign(anna);
    EXPECT_EQ(twin->Klasse(), a);
    // Copying the class reference also enters the twin in the list of that class, next to the
    // original.
    EXPECT_TRUE(a->Schueler()->Contains(twin));
    EXPECT_EQ(twin->Nachname(), anna->Nachname());
    ASSERT_EQ(twin->Kurswahlen()->Count(), 1);
    // The choice is a new object that belongs to the twin, while the course it names is the same
    // as in the original.
    EXPECT_NE(twin->Kurswahlen()->GetItem(0), anna->Kurswahlen()->GetItem(0));
    EXPECT_EQ(twin->Kurswahlen()->GetItem(0)->Schueler(), twin);
    EXPECT_EQ(twin->Kurswahlen()->GetItem(0)->Kurs(), anna->Kurswahlen()->GetItem(0)->Kurs());
}
