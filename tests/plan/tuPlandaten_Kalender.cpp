/*
 * Tests how a plan's calendar entries, tasks and participants are stored, read, sorted, copied and
 * freed. Each test starts from the new plan of its fixture, fills it through the Add helpers or
 * loads a document into it, and then checks the objects it finds there. Documents come from a
 * file, from a saved plan, or from PlanWithCalendar, which wraps a few hand-written items in a
 * complete plan of a chosen format. EntryOf finds entries by ID through the plan's registry, so
 * such checks do not depend on the sorted order of the list.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/support/TestSupport.h"

namespace tuPlandaten_Kalender_ {

namespace {

using plantests::LoadXml;
using plantests::SaveXml;

// The folder part already ends in a slash, so AName has to be a bare file name.
QString CalendarFile(const QString& AName)
{
    return testsupport::DataPath(QStringLiteral("plans/calendar/") + AName);
}

// Gives a moment as a double counted in days, with seconds and milliseconds at zero. Tests do
// plain arithmetic on it: adding 1 means the next day, and 13:30 lies 5.5 / 24 above 8:00 of the
// same day.
double At(int Year, int Month, int Day, int Hour = 0, int Minute = 0)
{
    return platform::EncodeDateTime(Year, Month, Day, Hour, Minute, 0, 0);
}

// GoogleTest builds a new fixture object for each test, so no test sees entries that another one
// added.
struct TCalendarFixture : ::testing::Test
{
    // The helpers below reach the calendar through this plan. A successful load replaces its
    // content, so entries have to be fetched again afterwards instead of using pointers taken
    // before.
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    // The caller names T, and L is deduced from the list, as in Add<TZETRaum>(Plan->Raeume(),
    // ...). Calls for tasks, participants and absences leave the code out.
    template <class T, class L>
    static T* Add(L* AList, const QString& ACode = QString())
    {
        return plantests::AddTo<T>(AList, ACode);
    }
    // Creates the entry for the list, sets times and text, and adds it last. Start and description
    // are the two sort keys, so both must be in place when the list takes the entry in.
    TZETKalendereintrag* AddEntry(double AStart, double AEnd, const QString& ADescription = QString())
    {
        // Timed before it joins the list, which keeps its entries sorted.
        TZETKalenderEintragList* entries = Plan->Kalender()->Eintraege();
        auto* entry = NewDataObject<TZETKalendereintrag>(entries);
        entry->SetStart(AStart);
        entry->SetEnde(AEnd);
        // The text becomes a single line of the list, commas included. An empty text is skipped,
        // so the entry keeps the description it was created with instead of getting one empty
        // line.
        if (!ADescription.isEmpty())
            entry->SetBeschreibung({ADescription});
        entries->Add(entry);
        return entry;
    }
    // AnEntry may also be a task, as in the test that clears the task list. With a null AnObject
    // the participant is known by name alone, and its DataObjectID stays as created.
    TZETTeilnehmer* AddMember(TZETKalendereintrag* AnEntry, TZETDataObject* AnObject, const QString& AName)
    {
        auto* member = Add<TZETTeilnehmer>(AnEntry->Teilnehmer());
        member->SetName(AName);
        // The reference and the ID are two separate fields. Both are filled here because the
        // round-trip test checks each of them after reading.
        member->SetDataObject(AnObject);
        if (AnObject)
            member->SetDataObjectID(AnObject->ID());
        return member;
    }
};

// A plan document around one calendar element.
QByteArray PlanWithCalendar(const char* AFormat, const QByteArray& ACalendarItems, const QByteArray& AMore = {})
{
    // ACalendarItems must hold complete Item elements with their own indentation and line breaks.
    // AFormat decides by which rules the text is read, for example "6.0.130" for one-line
    // descriptions. AMore goes in front of the calendar, at the level of the plan's other lists,
    // and supplies objects that the entries can refer to.
    return QByteArray("<?xml version=\"1.0\" encoding=\"utf-8\"?>\n<Storage>\n  <DataformatRelease>") + AFormat
        + "</DataformatRelease>\n" + AMore
        + "  <Calendar Class=\"Calendar\" ID=\"{00000000-0000-0000-0000-0000000000C4}\">\n"
          "    <Entries>\n      <Items>\n"
        + ACalendarItems + "      </Items>\n    </Entries>\n  </Calendar>\n</Storage>\n";
}

// The entry of the plan whose ID ends in the given number.
TZETKalendereintrag* EntryOf(TZETPlan* APlan, int ANumber)
{
    // The number is written in hexadecimal and padded with zeros to twelve places: 0x41 becomes
    // 000000000041, the same digits as in the documents of the tests. A decimal 41 would become
    // 000000000029 and miss the entry.
    const TMarletGuid id =
        TMarletGuid::FromString(QStringLiteral("{00000000-0000-0000-0000-%1}").arg(ANumber, 12, 16, QLatin1Char('0')));
    return CheckedDataCast<TZETKalendereintrag>(APlan->ObjectRegistry()->GetObject(id));
}

} // namespace

using uPlandaten_Kalender = TCalendarFixture;

// Fills one entry, its participants and one task, copies the plan through each storage form and
// compares field by field. A new stored field of an entry needs a value here and a check in the
// loop below, or its loss would go unnoticed.
TEST_F(uPlandaten_Kalender, EntriesAndTasksRoundTripWithTheirParticipants)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* klass = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* beamer = Add<TZETRessource>(Plan->Ressourcen(), QStringLiteral("B1"));

    TZETKalendereintrag* entry = AddEntry(At(2026, 9, 14, 8), At(2026, 9, 14, 13, 30));
    entry->SetAnzeige(QStringLiteral("Wandertag"));
    // The comma, the blanks and the quotation marks are there on purpose. The stored text of the
    // list splits at commas and blanks, so these two lines come back whole only if they are quoted
    // and the inner quotation marks survive.
    entry->SetBeschreibung({QStringLiteral("Treffpunkt 8 Uhr, Haupteingang"), QStringLiteral("Proviant \"mitbringen\"")});
    entry->SetAdresse({QStringLiteral("Stadtpark"), QStringLiteral("Eingang Nord")});
    entry->SetGanztaegig(true);
    entry->SetRaum(room);
    entry->SetKlasse(klass);
    entry->SetStufe(7);
    entry->Ressourcen()->Add(beamer);
    entry->SetUnterrichtsfrei(true);
    entry->SetErfuellt(TZETErfuellt::zet75Complete);
    // A negative value shows that the sign survives in both forms.
    entry->SetPrioritaet(-3);
    entry->SetDauer(2.5f);
    entry->SetStatus(TZETKalenderEintragStatus::esVorlaeufig);
    entry->SetModified(At(2026, 9, 1, 12));
    entry->SetPruefung(QStringLiteral("Klausur"));
    entry->SetBlock(QStringLiteral("B-1"));
    entry->SetVisibility(TZETVisibility::zetMembersOnly);
    // Name, kind, address and times are set on this participant in addition to its object, so its
    // own fields are tested apart from those of the teacher. Its hour from 9 to 10 also differs
    // from the times of the entry.
    TZETTeilnehmer* member = AddMember(entry, teacher, QStringLiteral("Müller"));
    member->SetArt(TZETTeilnehmerArt::tnLehrer);
    member->SetEmail(QStringLiteral("mueller@schule.example"));
    member->SetBeschreibung(QStringLiteral("Aufsicht"));
    member->SetStart(At(2026, 9, 14, 9));
    member->SetEnde(At(2026, 9, 14, 10));
    // The second participant has neither object nor kind. It covers the empty reference and the
    // kind that a participant has from the start, which the loop expects to be tnPerson.
    AddMember(entry, nullptr, QStringLiteral("Frau Gast"));

    auto* task = Add<TZETAufgabe>(Plan->Kalender()->Aufgaben());
    task->SetAnzeige(QStringLiteral("Zeugnisse drucken"));
    task->SetEnde(At(2026, 12, 18));
    task->SetErfuellt(TZETErfuellt::zetCompleted);
    Plan->Kalender()->SetWochenendeErsterTag(TZETDay::zetSaturday);
    Plan->Kalender()->SetWochenendeLetzterTag(TZETDay::zetSunday);

    // One storage form: Name marks failures in the trace, and Copy writes the first plan and reads
    // the result into the second. A further form needs just another element in the vector, as the
    // checks are shared.
    struct TForm
    {
        const char* Name;
        std::function<void(TZETPlan*, TZETPlan*)> Copy;
    };
    const std::vector<TForm> forms = {
        {"XML", [](TZETPlan* From, TZETPlan* To) { LoadXml(To, SaveXml(From)); }},
        {"binary", [](TZETPlan* From, TZETPlan* To) {
             TMarletMemoryStream stream;
             From->SaveToBinStream(stream);
             // Writing leaves the position at the end of the stream. Without going back to 0 the
             // read would start behind the data.
             stream.SetPosition(0);
             To->LoadFromBinStream(stream);
         }},
    };
    for (const TForm& form : forms) {
        SCOPED_TRACE(form.Name);
        // Each form reads into a plan of its own, so a field lost in the binary form cannot be
        // hidden by a value left from the XML pass.
        TMarletDataPtr<TZETPlan> loaded(NewDataObject<TZETPlan>());
        form.Copy(Plan.get(), loaded.get());
        TZETKalender* calendar = loaded->Kalender();
        // The counts are asserted rather than expected, because the GetItem(0) calls below need an
        // item to be there.
        ASSERT_EQ(calendar->Eintraege()->Count(), 1);
        ASSERT_EQ(calendar->Aufgaben()->Count(), 1);
        EXPECT_EQ(calendar->WochenendeErsterTag(), TZETDay::zetSaturday);
        EXPECT_EQ(calendar->WochenendeLetzterTag(), TZETDay::zetSunday);

        TZETKalendereintrag* e = calendar->Eintraege()->GetItem(0);
        // IDs survive storage although the objects are new ones. References are therefore compared
        // below with the objects of the loaded plan, while DataObjectID is compared with the
        // teacher of the source plan.
        EXPECT_EQ(e->ID(), entry->ID());
        EXPECT_EQ(e->Anzeige(), entry->Anzeige());
        EXPECT_EQ(e->Beschreibung(), entry->Beschreibung());
        EXPECT_EQ(e->Adresse(), entry->Adresse());
        EXPECT_TRUE(e->Ganztaegig());
        // Pointer equality shows that the reference was resolved to the room in the loaded plan's
        // own list, and not to a second object with the same data.
        EXPECT_EQ(e->Raum(), loaded->Raeume()->GetItem(0));
        EXPECT_EQ(e->Klasse(), loaded->Klassen()->GetItem(0));
        EXPECT_EQ(e->Stufe(), 7);
        ASSERT_EQ(e->Ressourcen()->Count(), 1);
        EXPECT_EQ(e->Ressourcen()->GetItem(0), loaded->Ressourcen()->GetItem(0));
        EXPECT_TRUE(e->Unterrichtsfrei());
        EXPECT_EQ(e->Erfuellt(), TZETErfuellt::zet75Complete);
        EXPECT_EQ(e->Prioritaet(), -3);
        EXPECT_FLOAT_EQ(e->Dauer(), 2.5f);
        EXPECT_EQ(e->Status(), TZETKalenderEintragStatus::esVorlaeufig);
        EXPECT_DOUBLE_EQ(e->Modified(), entry->Modified());
        EXPECT_EQ(e->Pruefung(), QStringLiteral("Klausur"));
        EXPECT_EQ(e->Block(), QStringLiteral("B-1"));
        EXPECT_EQ(e->Visibility(), TZETVisibility::zetMembersOnly);

        ASSERT_EQ(e->Teilnehmer()->Count(), 2);
        TZETTeilnehmer* m = e->Teilnehmer()->GetItem(0);
        EXPECT_EQ(m->Name(), QStringLiteral("Müller"));
        EXPECT_EQ(m->Art(), TZETTeilnehmerArt::tnLehrer);
        EXPECT_EQ(m->Email(), QStringLiteral("mueller@schule.example"));
        EXPECT_EQ(m->Beschreibung(), QStringLiteral("Aufsicht"));
        EXPECT_EQ(m->DataObject(), loaded->Lehrer()->GetItem(0));
        EXPECT_EQ(m->DataObjectID(), teacher->ID());
        EXPECT_DOUBLE_EQ(m->Start(), member->Start());
        EXPECT_DOUBLE_EQ(m->Ende(), member->Ende());
        EXPECT_EQ(e->Teilnehmer()->GetItem(1)->DataObject(), nullptr);
        EXPECT_EQ(e->Teilnehmer()->GetItem(1)->Art(), TZETTeilnehmerArt::tnPerson);

        TZETAufgabe* t = calendar->Aufgaben()->GetItem(0);
        EXPECT_EQ(t->Anzeige(), QStringLiteral("Zeugnisse drucken"));
        EXPECT_EQ(t->Erfuellt(), TZETErfuellt::zetCompleted);
        // The task was never given this value, so it must come back as false, the state in which
        // it was written.
        EXPECT_FALSE(t->Unterrichtsfrei());
    }
}

// The default of a new object and the default of a missing element differ here: false for the
// first, true for the second. Leaving the element out for a new entry would therefore turn it into
// a lesson-free one on the next read.
TEST_F(uPlandaten_Kalender, FreePeriodIsStoredAgainstItsDefaultOfTrue)
{
    // A new entry is not lesson-free, so it writes the element with 0.
    TZETKalendereintrag* entry = AddEntry(At(2026, 9, 14, 8), At(2026, 9, 14, 9));
    EXPECT_FALSE(entry->Unterrichtsfrei());
    const QByteArray xml = SaveXml(Plan.get());
    EXPECT_TRUE(xml.contains("<FreePeriod>0</FreePeriod>")) << xml.constData();
    EXPECT_TRUE(xml.contains("<Duration>0</Duration>")) << xml.constData();

    // An entry stored without the element is lesson-free.
    LoadXml(Plan.get(), PlanWithCalendar("6.0.173",
                                         "        <Item Class=\"CalendarEvent\" ID=\"{00000000-0000-0000-0000-000000000041}\">\n"
                                         "          <Start>2026-09-14T08:00:00.000Z</Start>\n"
                                         "        </Item>\n"));
    // The count is 1 and not 2 because loading replaces the entry added above.
    ASSERT_EQ(Plan->Kalender()->Eintraege()->Count(), 1);
    EXPECT_TRUE(Plan->Kalender()->Eintraege()->GetItem(0)->Unterrichtsfrei());
}

// Reads the same text under three formats. At 6.0.139 it is still one line; at 6.0.140 it becomes
// the four lines Treffpunkt, 8, Uhr and Haupteingang, with the comma used up as a separator.
TEST_F(uPlandaten_Kalender, OlderPlansKeepDescriptionAndAddressAsOneLine)
{
    // Until 6.0.140 both were one text; since then a list of lines, whose
    // stored text splits at commas and blanks.
    const QString text = QStringLiteral("Treffpunkt 8 Uhr, Haupteingang");
    struct TCase
    {
        const char* Format;
        QStringList Expected;
    };
    // 6.0.139 and 6.0.140 stand on either side of the change, so a limit moved by one release
    // fails here.
    const std::vector<TCase> cases = {
        {"6.0.130", {text}},
        {"6.0.139", {text}},
        {"6.0.140", {QStringLiteral("Treffpunkt"), QStringLiteral("8"), QStringLiteral("Uhr"), QStringLiteral("Haupteingang")}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Format);
        LoadXml(Plan.get(),
                PlanWithCalendar(c.Format,
                                 "        <Item Class=\"CalendarEvent\" ID=\"{00000000-0000-0000-0000-000000000041}\">\n"
                                 "          <Description>Treffpunkt 8 Uhr, Haupteingang</Description>\n"
                                 "          <Address>Treffpunkt 8 Uhr, Haupteingang</Address>\n"
                                 "        </Item>\n"
                                 "        <Item Class=\"CalendarEvent\" ID=\"{00000000-0000-0000-0000-000000000042}\">\n"
                                 "          <Start>2026-09-15T08:00:00.000Z</Start>\n"
                                 "          <Description></Description>\n"
                                 "        </Item>\n"));
        // The same plan is loaded in each pass. A count of 2 also shows that the entries of the
        // previous pass are gone.
        ASSERT_EQ(Plan->Kalender()->Eintraege()->Count(), 2);
        TZETKalendereintrag* first = EntryOf(Plan.get(), 0x41);
        EXPECT_EQ(first->Beschreibung(), c.Expected);
        EXPECT_EQ(first->Adresse(), c.Expected);
        // An empty text gives no line.
        EXPECT_TRUE(EntryOf(Plan.get(), 0x42)->Beschreibung().isEmpty());
    }
}

// Reads a stored plan of format 6.0.130 from disk, with references between the calendar and the
// plan's other lists.
TEST_F(uPlandaten_Kalender, OldPlanFileLoadsItsCalendar)
{
    Plan->LoadFromFile(CalendarFile(QStringLiteral("calendar-6.0.130.tesmar")));
    TZETKalender* calendar = Plan->Kalender();
    ASSERT_EQ(calendar->Eintraege()->Count(), 2);
    TZETKalendereintrag* trip = EntryOf(Plan.get(), 0x41);
    EXPECT_EQ(trip->Anzeige(), QStringLiteral("Wandertag"));
    EXPECT_EQ(trip->Beschreibung(), QStringList{QStringLiteral("Bitte festes Schuhwerk, Regenjacke")});
    // Ort gives the first line of the address. In this format the whole address is one line, so
    // the part behind the comma belongs to it; with two separate lines the result would be just
    // "Stadtpark".
    EXPECT_EQ(trip->Ort(), QStringLiteral("Stadtpark, Eingang Nord"));
    ASSERT_EQ(trip->Teilnehmer()->Count(), 1);
    EXPECT_EQ(trip->Teilnehmer()->GetItem(0)->DataObject(), Plan->Klassen()->GetItem(0));
    EXPECT_TRUE(trip->Unterrichtsfrei());
    EXPECT_EQ(EntryOf(Plan.get(), 0x42)->Anzeige(), QStringLiteral("Elternabend"));
    EXPECT_FALSE(EntryOf(Plan.get(), 0x42)->Unterrichtsfrei());
    ASSERT_EQ(calendar->Aufgaben()->Count(), 1);
    EXPECT_EQ(calendar->Aufgaben()->GetItem(0)->Erfuellt(), TZETErfuellt::zet50Complete);
    EXPECT_EQ(calendar->WochenendeErsterTag(), TZETDay::zetSaturday);
}

// Entries with the same start are ordered by the code units of their description: A is 65, B is 66
// and a is 97, so a comes last. An order that ignores case would put both A and a before B.
TEST_F(uPlandaten_Kalender, EntriesSortByStartThenByDescriptionCodeUnits)
{
    const double monday = At(2026, 9, 14, 8);
    // The latest entry is added first, so the order of adding cannot pass for the sorted one.
    AddEntry(monday + 1, monday + 1.1, QStringLiteral("A"));
    AddEntry(monday, monday + 0.1, QStringLiteral("a"));
    AddEntry(monday, monday + 0.1, QStringLiteral("B"));
    // Half a millisecond later counts as the same start.
    AddEntry(monday + 0.4 / 86400000.0, monday + 0.1, QStringLiteral("A"));
    TZETKalenderEintragList* entries = Plan->Kalender()->Eintraege();
    entries->Sort();
    QStringList order;
    for (int32_t i = 0; i < entries->Count(); ++i)
        order << entries->GetItem(i)->Beschreibung().join(QString());
    // The first A is the entry 0.4 ms after Monday's start. If that difference counted, it would
    // come third, behind B and a. The last A belongs to the next day, where the start decides
    // before the description.
    EXPECT_EQ(order, (QStringList{QStringLiteral("A"), QStringLiteral("B"), QStringLiteral("a"), QStringLiteral("A")}));
}

// The display name is a prefix followed by title and place, joined by a comma where both exist.
// With neither of them the prefix stands alone and keeps its trailing blank.
TEST_F(uPlandaten_Kalender, PlaceTitleAndDisplayNames)
{
    TZETKalendereintrag* entry = AddEntry(At(2026, 9, 14, 8), At(2026, 9, 14, 9));
    EXPECT_EQ(entry->Ort(), QString());
    EXPECT_EQ(entry->DisplayName(), QStringLiteral("Kalendereintrag: "));
    entry->SetAdresse({QStringLiteral("Stadtpark"), QStringLiteral("Eingang Nord")});
    EXPECT_EQ(entry->Ort(), QStringLiteral("Stadtpark"));
    EXPECT_EQ(entry->DisplayName(), QStringLiteral("Kalendereintrag: Stadtpark"));
    entry->SetAnzeige(QStringLiteral("Wandertag"));
    EXPECT_EQ(entry->DisplayName(), QStringLiteral("Kalendereintrag: Wandertag, Stadtpark"));
    // A line read from an old file may still carry its own line break.
    entry->SetAdresse({QStringLiteral("Stadtpark\r\nEingang Nord")});
    // The place ends at the line break inside the first line, so the result is the same as for an
    // address stored in two lines.
    EXPECT_EQ(entry->Ort(), QStringLiteral("Stadtpark"));

    auto* task = Add<TZETAufgabe>(Plan->Kalender()->Aufgaben());
    task->SetAnzeige(QStringLiteral("Zeugnisse"));
    EXPECT_EQ(task->DisplayName(), QStringLiteral("Aufgabe: Zeugnisse"));
    EXPECT_EQ(Plan->Kalender()->DisplayName(), QStringLiteral("Kalender: Hauptkalender"));
    EXPECT_EQ(entry->Kalender(), Plan->Kalender());
    EXPECT_EQ(task->Kalender(), Plan->Kalender());
}

// Copies an entry into another one of the same plan. The source gets a modification time of its
// own, so the expected 0 in the copy shows that the time was left out.
TEST_F(uPlandaten_Kalender, AssignCopiesTheEntryWithoutItsModificationTime)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    TZETKalendereintrag* source = AddEntry(At(2026, 9, 14, 8), At(2026, 9, 14, 9), QStringLiteral("Text"));
    source->SetAnzeige(QStringLiteral("Konferenz"));
    source->SetStufe(9);
    source->SetModified(At(2026, 9, 1));
    source->SetUnterrichtsfrei(true);
    AddMember(source, teacher, QStringLiteral("Müller"));

    TZETKalendereintrag* copy = AddEntry(0, 0);
    copy->Assign(source);
    EXPECT_EQ(copy->Anzeige(), QStringLiteral("Konferenz"));
    EXPECT_EQ(copy->Beschreibung(), source->Beschreibung());
    EXPECT_EQ(copy->Stufe(), 9);
    EXPECT_TRUE(copy->Unterrichtsfrei());
    EXPECT_DOUBLE_EQ(copy->Modified(), 0);
    // Participants are copies of their own, not the source's objects.
    ASSERT_EQ(copy->Teilnehmer()->Count(), 1);
    EXPECT_NE(copy->Teilnehmer()->GetItem(0), source->Teilnehmer()->GetItem(0));
    // The participant is a new object, but the teacher it refers to is shared by both entries.
    EXPECT_EQ(copy->Teilnehmer()->GetItem(0)->DataObject(), teacher);

    // Nothing happens for a source of another class.
    copy->Assign(Plan->Kalender());
    EXPECT_EQ(copy->Anzeige(), QStringLiteral("Konferenz"));
}

// Two absences refer to the removed entry and one to another. All three stay in the plan; the
// first two lose their reference, which would otherwise point to a freed object.
TEST_F(uPlandaten_Kalender, FreeingAnEntryLeavesItsAbsencesWithoutIt)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    TZETKalendereintrag* entry = AddEntry(At(2026, 9, 14, 8), At(2026, 9, 14, 9));
    TZETKalendereintrag* other = AddEntry(At(2026, 9, 15, 8), At(2026, 9, 15, 9));
    auto* first = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    first->SetLehrer(teacher);
    first->SetTermin(entry);
    auto* second = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    // This absence has no teacher, so the clean-up must reach it without going through one.
    second->SetTermin(entry);
    auto* third = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    third->SetTermin(other);

    Plan->Kalender()->Eintraege()->Remove(entry);
    EXPECT_EQ(Plan->Fehlzeiten()->Count(), 3);
    EXPECT_EQ(first->Termin(), nullptr);
    EXPECT_EQ(second->Termin(), nullptr);
    EXPECT_EQ(third->Termin(), other);
}

TEST_F(uPlandaten_Kalender, FreeingTheTaskListFreesTheTasksParticipants)
{
    auto* task = Add<TZETAufgabe>(Plan->Kalender()->Aufgaben());
    // Keeps the ID and not the pointer, since the participant no longer exists after the list is
    // cleared.
    const TMarletGuid member = AddMember(task, nullptr, QStringLiteral("Gast"))->ID();
    // Without this check the last line could pass simply because the ID had never been registered.
    ASSERT_NE(Plan->ObjectRegistry()->GetObject(member), nullptr);
    Plan->Kalender()->Aufgaben()->Clear();
    EXPECT_EQ(Plan->ObjectRegistry()->GetObject(member), nullptr);
}

// A read that fails must throw and leave the plan as it was. The entry "bleibt" is the witness for
// that and has to outlive each case.
TEST_F(uPlandaten_Kalender, DamagedCalendarsFailTheReadAndKeepThePlan)
{
    AddEntry(At(2026, 9, 14, 8), At(2026, 9, 14, 9), QStringLiteral("bleibt"));
    // Despite the name this is a list with one class. The first two cases refer to its ID, so the
    // object does exist and just its type is wrong for the place.
    const QByteArray rooms = "  <Classes>\n    <Items>\n"
                             "      <Item Class=\"Class\" ID=\"{00000000-0000-0000-0000-000000000051}\"><Code>5a</Code></Item>\n"
                             "    </Items>\n  </Classes>\n";
    struct TCase
    {
        const char* What;
        QByteArray Items;
    };
    // Two cases put a class where a room or a resource belongs, one leaves out the participant's
    // name, and one puts an object of another type into the participant list.
    const std::vector<TCase> cases = {
        {"a room reference naming a class",
         "        <Item Class=\"CalendarEvent\" ID=\"{00000000-0000-0000-0000-000000000041}\">\n"
         "          <Room Class=\"Class\" ID=\"{00000000-0000-0000-0000-000000000051}\" />\n"
         "        </Item>\n"},
        {"a resource list holding a class",
         "        <Item Class=\"CalendarEvent\" ID=\"{00000000-0000-0000-0000-000000000041}\">\n"
         "          <Resources><Items><Item Class=\"Class\" ID=\"{00000000-0000-0000-0000-000000000051}\" /></Items></Resources>\n"
         "        </Item>\n"},
        {"a participant without name",
         "        <Item Class=\"CalendarEvent\" ID=\"{00000000-0000-0000-0000-000000000041}\">\n"
         "          <Member><Items><Item Class=\"Member\" ID=\"{00000000-0000-0000-0000-000000000061}\">"
         "<Type>0</Type></Item></Items></Member>\n"
         "        </Item>\n"},
        {"a task among the entries' participants",
         "        <Item Class=\"CalendarEvent\" ID=\"{00000000-0000-0000-0000-000000000041}\">\n"
         "          <Member><Items><Item Class=\"Task\" ID=\"{00000000-0000-0000-0000-000000000061}\" /></Items></Member>\n"
         "        </Item>\n"},
    };
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        const QString file = dir.filePath(QStringLiteral("damaged.tesmar"));
        QFile out(file);
        // The cases share one file name, so the text of the previous case has to be cut off before
        // writing.
        ASSERT_TRUE(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
        out.write(PlanWithCalendar("6.0.173", c.Items, rooms));
        // Closing writes out what QFile still holds in its buffer. Otherwise LoadFromFile could
        // meet a shorter file and throw for the wrong reason.
        out.close();
        EXPECT_THROW(Plan->LoadFromFile(file), EMarletException);
        // Checked after each case, because the same plan goes into the next one.
        ASSERT_EQ(Plan->Kalender()->Eintraege()->Count(), 1);
        EXPECT_EQ(Plan->Kalender()->Eintraege()->GetItem(0)->Beschreibung(), QStringList{QStringLiteral("bleibt")});
    }
}

} // namespace tuPlandaten_Kalender_
