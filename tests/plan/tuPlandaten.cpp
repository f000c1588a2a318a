/*
 * Exercises the plan's object graph in two parts: the back-references that teachers, rooms,
 * subjects and classes keep to lessons and absences, and the reading and writing of plan files.
 * The fixture gives each test a fresh plan, which is filled by hand or loaded from the test data
 * and passed on through XML in memory or on disk. Saved bytes serve as the yardstick for whether a
 * plan came through unchanged. The file tests also cover what surrounds a load: version fix-ups,
 * the change log, and keeping the open plan when a file is refused.
 */
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <type_traits>
#include <vector>

#include "foundation/MarletIO.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "tests/support/TestSupport.h"

namespace tuPlandaten_ {

namespace {

QString PlanFile(const QString& AName)
{
    return testsupport::DataPath(QStringLiteral("plans/") + AName);
}

// A plan of its own for each test, apart from the program's one.
struct TPlanFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    QByteArray SaveXml(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToXMLStream(stream);
        return stream.ToByteArray();
    }
    void LoadXml(TZETPlan* APlan, const QByteArray& AnXml)
    {
        TMarletMemoryStream stream;
        stream.WriteBuffer(AnXml.constData(), AnXml.size());
        // Writing leaves the position at the end of the stream, so it has to go back to the start
        // or the plan would find nothing to read.
        stream.SetPosition(0);
        APlan->LoadFromXMLStream(stream);
    }
    // Creates an item for the list, adds it and returns a plain pointer, which the caller must not
    // free. The code is set after the item has joined the list, so SetKuerzel runs on an object
    // that is already part of the plan.
    template <class T, class L>
    T* Add(L* AList, const QString& ACode = QString())
    {
        T* item = NewDataObject<T>(AList);
        AList->Add(item);
        // The call is compiled just for types derived from TZETStammobjekt; for other types ACode
        // is ignored, and they need no SetKuerzel.
        if constexpr (std::is_base_of_v<TZETStammobjekt, T>)
            item->SetKuerzel(ACode);
        return item;
    }
    TZETVeranstaltung* AddLesson() { return Add<TZETVeranstaltung>(Plan->Veranstaltungen()); }
    TZETTermin* AddAppointment(TZETVeranstaltung* ALesson) { return Add<TZETTermin>(ALesson->Termine()); }
};

} // namespace

using uPlandaten = TPlanFixture;
using uPlandaten_Basis = TPlanFixture;

// ---------------------------------------------------------------------------
// Back-references

TEST_F(uPlandaten_Basis, AddingATeacherToALessonMakesTheLessonKnownOnce)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    TZETVeranstaltung* lesson = AddLesson();
    lesson->Lehrer()->Add(teacher);
    lesson->Lehrer()->Add(teacher);
    TZETTermin* appointment = AddAppointment(lesson);
    appointment->Lehrer()->Add(teacher);
    // Three adds in two places leave one back-reference, because the teacher's list names lessons
    // and not the places where the teacher is entered.
    ASSERT_EQ(teacher->Veranstaltungen()->Count(), 1);
    EXPECT_EQ(teacher->Veranstaltungen()->GetItem(0), lesson);

    // The plan's own master-data lists keep no back-references.
    EXPECT_EQ(Plan->Lehrer()->Count(), 1);
    // The appointment still holds the teacher; then nothing does.
    lesson->Lehrer()->Clear();
    EXPECT_EQ(teacher->Veranstaltungen()->Count(), 1);
    appointment->Lehrer()->Clear();
    EXPECT_EQ(teacher->Veranstaltungen()->Count(), 0);
}

TEST_F(uPlandaten_Basis, ARoomStaysWithTheLessonWhileAnotherPlaceHoldsIt)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    TZETVeranstaltung* lesson = AddLesson();
    TZETTermin* first = AddAppointment(lesson);
    TZETTermin* second = AddAppointment(lesson);
    // Adding the room to an appointment links it to the lesson above that appointment, which is
    // why the checks below ask for the lesson.
    first->Raeume()->Add(room);
    second->Raeume()->Add(room);
    lesson->Raeume()->Add(room);

    struct TStep
    {
        const char* What;
        std::function<void()> Do;
        bool LessonKept;
    };
    // The steps build on each other and must keep this order. Three places hold the room at first,
    // then two, then one; the third removal leaves none, so LessonKept is false just there.
    const std::vector<TStep> steps = {
        {"from the first appointment", [&] { first->Raeume()->Remove(room); }, true},
        {"from the lesson's own list", [&] { lesson->Raeume()->Remove(room); }, true},
        {"from the last appointment", [&] { second->Raeume()->Remove(room); }, false},
    };
    for (const TStep& step : steps) {
        SCOPED_TRACE(step.What);
        step.Do();
        EXPECT_EQ(room->Veranstaltungen()->Contains(lesson), step.LessonKept);
    }
}

TEST_F(uPlandaten_Basis, ClearingAnAppointmentListRemovesEveryBackReference)
{
    auto* a = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("A"));
    auto* b = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("B"));
    TZETVeranstaltung* lesson = AddLesson();
    TZETTermin* appointment = AddAppointment(lesson);
    // The lesson's own teacher list stays empty, so the appointment is the sole link between these
    // teachers and the lesson. Clearing it must therefore drop both back-references, not just that
    // of the first or last member.
    appointment->Lehrer()->Add(a);
    appointment->Lehrer()->Add(b);
    ASSERT_TRUE(a->Veranstaltungen()->Contains(lesson));
    ASSERT_TRUE(b->Veranstaltungen()->Contains(lesson));
    appointment->Lehrer()->Clear();
    EXPECT_FALSE(a->Veranstaltungen()->Contains(lesson));
    EXPECT_FALSE(b->Veranstaltungen()->Contains(lesson));

    // Assigning a list goes through the same hooks.
    TMarletDataPtr<TZETLehrerliste> only(NewDataList<TZETLehrerliste>(nullptr, false));
    only->Add(b);
    appointment->SetLehrer(only.get());
    // Teacher a was already unlinked by Clear, so this shows that the assignment links the members
    // of the given list and brings nobody else back.
    EXPECT_FALSE(a->Veranstaltungen()->Contains(lesson));
    EXPECT_TRUE(b->Veranstaltungen()->Contains(lesson));
}

TEST_F(uPlandaten_Basis, ReplacingOrClearingASingleReferenceDropsTheOldBackReference)
{
    auto* math = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* german = Add<TZETFach>(Plan->Faecher(), QStringLiteral("D"));
    TZETVeranstaltung* lesson = AddLesson();
    // For a subject the setter does both halves: it drops the lesson from the old subject and
    // enters it in the new one.
    lesson->SetFach(math);
    EXPECT_TRUE(math->Veranstaltungen()->Contains(lesson));
    lesson->SetFach(german);
    EXPECT_FALSE(math->Veranstaltungen()->Contains(lesson));
    EXPECT_TRUE(german->Veranstaltungen()->Contains(lesson));
    lesson->SetFach(nullptr);
    EXPECT_FALSE(german->Veranstaltungen()->Contains(lesson));

    // Absences: the old object loses the absence; the new one gets it from
    // whoever set the reference.
    auto* a = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("A"));
    auto* b = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("B"));
    auto* absence = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    absence->SetLehrer(a);
    // SetLehrer does not enter the absence in the teacher's list, so it is added by hand. Without
    // this line the next SetLehrer would have nothing to drop, and the check on a would hold for
    // no reason.
    a->Fehlzeiten()->Add(absence);
    absence->SetLehrer(b);
    EXPECT_FALSE(a->Fehlzeiten()->Contains(absence));
    EXPECT_FALSE(b->Fehlzeiten()->Contains(absence));
    b->Fehlzeiten()->Add(absence);
    absence->SetLehrer(nullptr);
    EXPECT_FALSE(b->Fehlzeiten()->Contains(absence));
}

TEST_F(uPlandaten_Basis, FreeingAnObjectRemovesThePlansReferencesExceptWhileClearing)
{
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* entry = Add<TZETKalendereintrag>(Plan->Kalender()->Eintraege());
    // The class is referenced in three ways, directly by the entry, through a participant and in
    // the change's list. The room is referenced twice and serves as the control that must stay.
    entry->SetKlasse(klasse);
    entry->SetRaum(room);
    auto* member = Add<TZETTeilnehmer>(entry->Teilnehmer());
    member->SetDataObject(klasse);
    auto* change = Add<TZETVertretung>(Plan->Aenderungen());
    change->Neu()->Add(klasse);
    change->Fehlend()->Add(room);

    // Removing the class from its master list frees it, so klasse is not used after this line and
    // the checks look at the places that pointed to it.
    Plan->Klassen()->Remove(klasse);
    EXPECT_EQ(entry->Klasse(), nullptr);
    EXPECT_EQ(entry->Raum(), room);
    // The entry survives and just loses its class, but the participant, which stood for that
    // class, is removed from its list altogether.
    EXPECT_EQ(entry->Teilnehmer()->Count(), 0);
    EXPECT_EQ(change->Neu()->Count(), 0);
    EXPECT_EQ(change->Fehlend()->Count(), 1);

    // Clearing the whole plan frees everything without the clean-up.
    Plan->Clear();
    EXPECT_EQ(Plan->Raeume()->Count(), 0);
    EXPECT_EQ(Plan->Aenderungen()->Count(), 0);
    // The calendar object itself is still there after Clear; just its entries are gone.
    EXPECT_EQ(Plan->Kalender()->Eintraege()->Count(), 0);
}

TEST_F(uPlandaten_Basis, MasterListsFindByCodeWebAddressAndNumber)
{
    auto* a = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("Mü ller"));
    auto* b = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("neu1"));
    b->SetHalvikID(42);
    TZETLehrerliste* list = Plan->Lehrer();
    // By default Find ignores case and blanks, so "MÜLLER" matches "Mü ller". The second argument
    // accepts the beginning of a code, the third demands an exact match, and the fourth names an
    // object to skip, which here leaves no match.
    EXPECT_EQ(list->Find(QStringLiteral("MÜLLER")), a);
    EXPECT_EQ(list->Find(QStringLiteral("MÜLLER"), false, true), nullptr);
    EXPECT_EQ(list->Find(QStringLiteral("Mü"), true), a);
    EXPECT_EQ(list->Find(QStringLiteral("Mü")), nullptr);
    EXPECT_EQ(list->Find(QStringLiteral("Müller"), false, false, a), nullptr);
    EXPECT_EQ(list->FindHalvikID(42), b);
    // WebFind accepts either the object's ID as text, in upper case too, or the URL-escaped code;
    // M%C3%BC%20ller unescapes to "Mü ller".
    EXPECT_EQ(list->WebFind(GUIDToText(b->ID()).toUpper()), b);
    EXPECT_EQ(list->WebFind(QStringLiteral("M%C3%BC%20ller")), a);

    Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("NEU 2"));
    // The taken codes are compared without regard to case and blanks: "neu1" blocks Neu1 and "NEU
    // 2" blocks Neu2, so the first free one is Neu3.
    EXPECT_EQ(list->GetUniqueKuerzel(), QStringLiteral("Neu3"));
    // Validate refuses a code that another object holds, but an object may keep its own. Unlike
    // the default Find it minds the case, so "Neu1" is allowed beside "neu1".
    EXPECT_FALSE(list->Validate(a, QStringLiteral("neu1")));
    EXPECT_TRUE(list->Validate(b, QStringLiteral("neu1")));
    EXPECT_TRUE(list->Validate(a, QStringLiteral("Neu1")));

    list->ClearAll(TZETLehrer::StaticDataClass());
    EXPECT_EQ(list->Count(), 0);
}

TEST_F(uPlandaten_Basis, APlayedBackDuplicateCodeIsRefused)
{
    auto* a = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* b = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5b"));
    // The setter itself accepts the duplicate; the conflict comes up when AfterPlayback looks at
    // the modified object.
    b->SetKuerzel(QStringLiteral("5a"));
    try {
        b->AfterPlayback(MarletDataOperationKind::Modification, nullptr);
        FAIL() << "no conflict";
    } catch (const EZETKuerzelConflict& e) {
        EXPECT_EQ(e.Message(), QStringLiteral("Das Kürzel \"5a\" ist bereits vorhanden."));
    }
    // Both classes still carry "5a" here, so this shows that a played-back release is not tested
    // for duplicates.
    EXPECT_NO_THROW(a->AfterPlayback(MarletDataOperationKind::Release, nullptr));
}

TEST_F(uPlandaten_Basis, PlanObjectsRoundTripTheirFields)
{
    auto* frame = Add<TZETZeitrahmen>(Plan->Zeitrahmen());
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    teacher->SetBezeichnung(QStringLiteral("Müller"));
    teacher->SetHalvikID(7);
    teacher->SetOrvaneID(QStringLiteral("o7"));
    teacher->SetFarbe(255);
    teacher->SetBemerkung(QStringLiteral("Notiz"));
    teacher->SetKeineStatistik(true);
    teacher->SetKeineAufsicht(true);
    // A reference to another object of the plan, added so that the copy has to resolve it to its
    // own time frame and not merely carry a value over.
    teacher->SetZeitrahmen(frame);
    TZETVeranstaltung* lesson = AddLesson();
    lesson->Lehrer()->Add(teacher);

    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    LoadXml(copy.get(), SaveXml(Plan.get()));
    ASSERT_EQ(copy->Lehrer()->Count(), 1);
    TZETLehrer* read = copy->Lehrer()->GetItem(0);
    EXPECT_EQ(read->Kuerzel(), QStringLiteral("MUE"));
    EXPECT_EQ(read->Bezeichnung(), QStringLiteral("Müller"));
    EXPECT_EQ(read->HalvikID(), 7);
    EXPECT_EQ(read->OrvaneID(), QStringLiteral("o7"));
    EXPECT_EQ(read->Farbe(), 255);
    EXPECT_EQ(read->Bemerkung(), QStringLiteral("Notiz"));
    EXPECT_TRUE(read->KeineStatistik());
    EXPECT_TRUE(read->KeineAufsicht());
    // This flag was not set above, so it shows that the flags beside it are not mixed up when
    // read.
    EXPECT_FALSE(read->NichtVerfuegbar());
    EXPECT_EQ(read->Zeitrahmen(), copy->Zeitrahmen()->GetItem(0));
    EXPECT_EQ(read->Timeframe(), read->Zeitrahmen());
    ASSERT_EQ(read->Veranstaltungen()->Count(), 1);
    // The expected lesson is taken from the copy as well: references must lead to objects of the
    // same plan, not back into the one that was saved.
    EXPECT_EQ(read->Veranstaltungen()->GetItem(0), copy->Veranstaltungen()->GetItem(0));
}

// ---------------------------------------------------------------------------
// The plan file

TEST_F(uPlandaten, NewPlanHasItsListsObjectsAndSortedLists)
{
    ASSERT_NE(GetPlan(), nullptr);
    EXPECT_EQ(Plan->DataformatVersion(), QStringLiteral("6.0.173"));
    EXPECT_TRUE(Plan->LogModification());
    // A new plan does not log yet; the tests below find logging switched on once a plan has been
    // loaded.
    EXPECT_FALSE(Plan->Logging());
    // The lists have different item types, so they are cast to their common base to fit into one
    // loop.
    for (TMarletDataList* list : {static_cast<TMarletDataList*>(Plan->Veranstaltungen()),
                                  static_cast<TMarletDataList*>(Plan->Aenderungen()),
                                  static_cast<TMarletDataList*>(Plan->Fehlzeiten()),
                                  static_cast<TMarletDataList*>(Plan->Kalender()->Eintraege()),
                                  static_cast<TMarletDataList*>(Plan->Anrechnungen()),
                                  static_cast<TMarletDataList*>(Plan->Zuweisungen())}) {
        EXPECT_TRUE(list->Sorted());
        EXPECT_TRUE(list->ItemOwner());
    }
    EXPECT_EQ(Plan->Einstellungen()->Owner(), Plan.get());
    EXPECT_NE(Plan->Verzeichnisse()->Schultypen(), nullptr);
}

TEST_F(uPlandaten, EmptyPlanRoundTripsThroughXml)
{
    const QByteArray xml = SaveXml(Plan.get());
    EXPECT_TRUE(xml.contains("<DataformatRelease>6.0.173</DataformatRelease>"));
    EXPECT_FALSE(xml.contains("<Students>"));
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    LoadXml(copy.get(), xml);
    EXPECT_TRUE(copy->Logging());
    // The comparison is byte for byte, so a value that the copy made for itself on creation and
    // did not replace from the XML would show up here.
    EXPECT_EQ(SaveXml(copy.get()), xml);
}

TEST_F(uPlandaten, ReadsTheCurrentFormatIntoTheExistingSingleObjects)
{
    // These pointers are taken before the load. The loader must fill the existing objects in
    // place, so that pointers obtained earlier stay valid.
    TZETEinstellungen* settings = Plan->Einstellungen();
    TZETBesitzer* owner = Plan->Besitzer();
    Plan->LoadFromFile(PlanFile(QStringLiteral("plan-6.0.173.tesmar")));
    EXPECT_EQ(Plan->Einstellungen(), settings);
    EXPECT_EQ(Plan->Besitzer(), owner);
    EXPECT_EQ(owner->ID(), TMarletGuid::FromString(QStringLiteral("{00000000-0000-0000-0000-0000000000C2}")));
    EXPECT_EQ(Plan->DataformatVersion(), QStringLiteral("6.0.173"));
    EXPECT_EQ(Plan->ProductVersion(), QStringLiteral("6.0.99"));
    EXPECT_EQ(Plan->InternalVersion(), QStringLiteral("Schuljahr 2026/27"));
    EXPECT_TRUE(Plan->Logging());
    ASSERT_EQ(Plan->Lehrer()->Count(), 2);
    TZETLehrer* teacher = Plan->Lehrer()->GetItem(0);
    EXPECT_EQ(teacher->Bezeichnung(), QStringLiteral("Müller"));
    EXPECT_TRUE(teacher->KeineAufsicht());
    // The loader has to set up the back-reference as well, since it must lead to the very lesson
    // object in the plan's list.
    ASSERT_EQ(teacher->Veranstaltungen()->Count(), 1);
    EXPECT_EQ(teacher->Veranstaltungen()->GetItem(0), Plan->Veranstaltungen()->GetItem(0));
    EXPECT_EQ(Plan->Raeume()->GetItem(0)->Kuerzel(), QStringLiteral("R 101"));

    // Written back: the 28 elements in their order, versions current.
    const QByteArray xml = SaveXml(Plan.get());
    EXPECT_TRUE(xml.contains("<DataformatRelease>6.0.173</DataformatRelease>"));
    EXPECT_TRUE(xml.contains("<InternalRelease>Schuljahr 2026/27</InternalRelease>"));
    EXPECT_FALSE(xml.contains("<Students>"));
    // Where a tag ends in a blank or a bracket, this keeps it from matching a longer element name
    // that starts the same way.
    const char* order[] = {"<DataformatRelease", "<ProductRelease", "<InternalRelease", "<AutomaticScheduling ",
                           "<Owner ",             "<Settings ",       "<Calendar ",        "<Teacher>",
                           "<Rooms>",             "<Events>",         "<Directories "};
    qsizetype last = -1;
    for (const char* tag : order) {
        SCOPED_TRACE(tag);
        // The search starts behind the previous hit. A tag that occurs just before that point
        // gives -1, which is not greater than last, so a wrong order fails as surely as a missing
        // element.
        const qsizetype at = xml.indexOf(tag, last + 1);
        EXPECT_GT(at, last);
        last = at;
    }
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    LoadXml(copy.get(), xml);
    EXPECT_EQ(SaveXml(copy.get()), xml);
}

TEST_F(uPlandaten, RunsTheVersionFixupsOfTheFilesFormat)
{
    struct TCase
    {
        const char* File;
        std::vector<int> Steps;
        bool BlockKept;
    };
    // The older the 6.0 format, the more steps run: 6.0.134 needs 1 and 5, 6.0.100 also 3 and 4,
    // and 6.0.80 step 2 as well. A file that names no format is treated like the oldest, and
    // 7.0.163 loads without a step.
    const std::vector<TCase> cases = {
        {"plan-7.0.163.tesmar", {}, true},
        {"plan-6.0.150.tesmar", {}, true},
        {"plan-6.0.134.tesmar", {1, 5}, false},
        {"plan-6.0.100.tesmar", {1, 3, 4, 5}, false},
        {"plan-6.0.80.tesmar", {1, 2, 3, 4, 5}, false},
        {"plan-without-format.tesmar", {1, 2, 3, 4, 5}, false},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        std::vector<int> steps;
        QString formatDuringFixups;
        // The callback notes the order of the steps and the format the plan carries while they
        // run. It is set anew on each pass because it refers to the variables of that pass.
        Plan->OnVersionFixup = [&](int AStep) {
            steps.push_back(AStep);
            formatDuringFixups = Plan->DataformatVersion();
        };
        Plan->LoadFromFile(PlanFile(QString::fromLatin1(c.File)));
        EXPECT_EQ(steps, c.Steps);
        EXPECT_EQ(Plan->DataformatVersion(), QStringLiteral("6.0.173"));
        // The format may be raised to the current one after the last step and no sooner. Without a
        // step the string stays empty and the check would pass without proving anything.
        if (!c.Steps.empty()) {
            EXPECT_NE(formatDuringFixups, QStringLiteral("6.0.173"));
        }
        // The repairs of old blocks free those without class.
        EXPECT_EQ(Plan->Blockungen()->Count(), c.BlockKept ? 1 : 0);
        // Writing always names the current format.
        EXPECT_TRUE(SaveXml(Plan.get()).contains("<DataformatRelease>6.0.173</DataformatRelease>"));
    }
}

TEST_F(uPlandaten, WritingNamesTheCurrentFormatWhateverTheFieldHolds)
{
    // If the old number were written, the next load would take the file for 6.0.80 and run all
    // five fix-ups on content that is already current.
    Plan->SetDataformatVersion(QStringLiteral("6.0.80"));
    EXPECT_TRUE(SaveXml(Plan.get()).contains("<DataformatRelease>6.0.173</DataformatRelease>"));
}

TEST_F(uPlandaten, LoadingClearsThePlanAndItsChangeLog)
{
    // The log must be active before the teacher is added, or there would be no operation for the
    // load to clear.
    Plan->ChangeLog()->Activate();
    Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ALT"));
    ASSERT_GT(Plan->ChangeLog()->OperationCount(), 0);
    Plan->LoadFromFile(PlanFile(QStringLiteral("plan-6.0.173.tesmar")));
    EXPECT_EQ(Plan->ChangeLog()->OperationCount(), 0);
    // Loading must leave no lock behind on the change tracking, whatever it locks while it works.
    EXPECT_FALSE(Plan->IsChangeTrackingLocked());
    EXPECT_EQ(Plan->ChangeLog()->LockCount(), 0);
    EXPECT_EQ(Plan->Lehrer()->Find(QStringLiteral("ALT")), nullptr);
    // The added teacher had changed the plan, but after a load its content matches the file, so it
    // counts as unmodified.
    EXPECT_FALSE(Plan->Modified());
}

TEST_F(uPlandaten, BadFilesRaiseAGermanErrorAndKeepTheOpenPlan)
{
    const QString good = PlanFile(QStringLiteral("plan-6.0.173.tesmar"));
    Plan->LoadFromFile(good);
    const QByteArray before = SaveXml(Plan.get());

    struct TCase
    {
        const char* File;
        const char* MessagePart;
    };
    // Just the newer format has a fixed message, which names both versions. An empty MessagePart
    // is contained in any text, so for the other files it is enough that the message is not empty.
    const std::vector<TCase> cases = {
        {"plan-6.0.174.tesmar",
         "Neues Datenformat \"6.0.174\" erkannt, aber diese Tesmar Version erwartet Datenformat \"6.0.173\". "
         "Bitte updaten Sie Tesmar."},
        {"plan-damaged.tesmar", ""},
        {"plan-other-format.tesmar", ""},
        {"plan-id-twice.tesmar", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        try {
            // The files are tried one after another on the same plan, so each refusal has to leave
            // it fit for the next attempt.
            Plan->LoadFromFile(PlanFile(QString::fromLatin1(c.File)));
            ADD_FAILURE() << "loaded";
        } catch (const EMarletException& e) {
            EXPECT_FALSE(e.Message().isEmpty());
            EXPECT_TRUE(e.Message().contains(QString::fromUtf8(c.MessagePart))) << e.Message().toStdString();
            if (QByteArray(c.File).contains("6.0.174")) {
                // The handler catches the base class, so the cast is needed to see that a format
                // that is too new raises its own exception type.
                EXPECT_NE(dynamic_cast<const EDataFormatError*>(&e), nullptr);
            }
        }
        // File name, logging and sorting are checked beside the saved bytes, because a load that
        // breaks off must leave these as they were too.
        EXPECT_EQ(Plan->FileName(), good);
        EXPECT_TRUE(Plan->Logging());
        EXPECT_TRUE(Plan->Veranstaltungen()->Sorted());
        EXPECT_EQ(SaveXml(Plan.get()), before);
    }
}

TEST_F(uPlandaten, ZippedPlanLoadsAndKeepsItsName)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    Plan->LoadFromFile(PlanFile(QStringLiteral("plan-6.0.173.tesmar")));
    const QByteArray xml = SaveXml(Plan.get());
    const QString zipName = dir.filePath(QStringLiteral("Schule.tesmar.zip"));
    Plan->SaveToZipFile(zipName);

    TMarletDataPtr<TZETPlan> loaded(NewDataObject<TZETPlan>());
    // The archive goes through the same LoadFromFile as a plain plan, and FileName must return the
    // path of the zip.
    loaded->LoadFromFile(zipName);
    EXPECT_EQ(loaded->FileName(), zipName);
    EXPECT_EQ(SaveXml(loaded.get()), xml);

    // A damaged archive keeps the plan that was open.
    const QString broken = dir.filePath(QStringLiteral("Kaputt.tesmar.zip"));
    QFile file(broken);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The text starts with the signature of a zip entry, PK 03 04, but no archive follows. The
    // blank after \x04 also ends the escape sequence.
    file.write("PK\x03\x04 kein Archiv");
    // Closing writes the buffered bytes to disk; before that the load might find an empty file.
    file.close();
    EXPECT_THROW(loaded->LoadFromFile(broken), EMarletException);
    EXPECT_EQ(loaded->FileName(), zipName);
    EXPECT_EQ(SaveXml(loaded.get()), xml);
}

} // namespace tuPlandaten_
