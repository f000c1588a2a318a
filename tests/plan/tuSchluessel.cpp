/*
 * Checks the code tables that a plan keeps in its container, from reading and writing to the
 * moment an entry is freed. Tables() describes the 34 lists by getter, class and expected texts,
 * and two tests loop over it, one with entries loaded from a sample plan, one with entries made by
 * hand. Others compare round trips, damaged input, searching, copying and the playback of a change
 * log. The freeing tests attach codes to plan objects, remove the codes from their owning lists
 * and then look at the references. Each test starts with a fresh plan.
 */
#include <gtest/gtest.h>

#include <QFile>

#include <functional>
#include <vector>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixtureSupport.h"
#include "tests/support/TestSupport.h"

namespace tuSchluessel_ {

namespace {

using plantests::SaveXml;
using plantests::LoadXml;

QString CodesFile()
{
    return testsupport::DataPath(QStringLiteral("plans/codes/all-codes.tesmar"));
}

// One row of the table of code tables: the list, the class its entries
// come back as, and the display text of an entry with the code "C".
struct TTable
{
    // A pointer to a const getter of the container, so one loop can reach any list of any plan
    // with (codes->*table.List)().
    TZETSchluesselverzeichnis* (TZETVerzeichnisse::*List)() const;
    // Needed to create an entry by hand and to check a loaded one. The public name cannot replace
    // it, since "SchoolType" stands for both Schulformen and Schultypen.
    TMarletDataClass Class;
    const char* PublicName;
    const char* Display;
};

// The order of the rows is part of the data: row i is compared with the sample entry numbered i +
// 1, so Ausfallgruende must match C01 and Schultypen C24. A row inserted in the middle shifts the
// expectations for all rows after it.
const std::vector<TTable>& Tables()
{
    using V = TZETVerzeichnisse;
    // Built on the first call and then shared, so the returned reference stays valid for all
    // tests.
    static const std::vector<TTable> tables = {
        {&V::Ausfallgruende, TZETFehlgrund::StaticDataClass(), "AbsenceReason", "Fehlgrund \"C\""},
        {&V::Bildungsgaenge, TZETBildungsgang::StaticDataClass(), "ProfessionalTrainingCourse", "Bildungsgang \"C\""},
        {&V::Dienststellen, TZETDienststelle::StaticDataClass(), "Site", "Dienststelle \"C\""},
        {&V::Fachschwerpunkte, TZETFachschwerpunkt::StaticDataClass(), "SubjectTopicArea", "Fachschwerpunkt \"C\""},
        {&V::Fachstatus, TZETFachstatus::StaticDataClass(), "SubjectStatus", "Fachstatus \"C\""},
        {&V::Kalendereintragkategorien, TZETKalendereintragKategorie::StaticDataClass(), "CalendarEventCategory",
         "Kalendereintragkategorie \"C\""},
        {&V::Klassenfehlgruende, TZETKlassenfehlgrund::StaticDataClass(), "ClassAbsenceReason", "Klassenfehlgrund \"C\""},
        {&V::Klassenmerkmale, TZETKlassenmerkmal::StaticDataClass(), "ClassFeature", "Klassenmerkmal \"C\""},
        {&V::Lehrbereiche, TZETLehrbereich::StaticDataClass(), "TeachingArea", "Lehrbereich \"C\""},
        {&V::Lehrerfehlgruende, TZETLehrerfehlgrund::StaticDataClass(), "TeacherAbsenceReason", "Lehrerfehlgrund \"C\""},
        {&V::LehrerfehlgrundDetails, TZETLehrerfehlgrunddetail::StaticDataClass(), "TeacherAbsenceReasonDetails",
         "Lehrerfehlgrunddetails  \"C\""},
        {&V::LehrerSollAenderungsgruende, TZETLehrerSollAenderungsgrund::StaticDataClass(), "TeacherSetChangeReason",
         "Lehrer-Soll-Änderungsgrund \"C\""},
        {&V::LehrerSollArten, TZETLehrerSollAenderungsArt::StaticDataClass(), "TeacherSetChangeType",
         "Lehrer-Soll-Änderungsart \"C\""},
        {&V::LehrerSollSchluessel, TZETLehrerSollAenderungsSchluessel::StaticDataClass(), "TeacherSetChangeKey",
         "Lehrer-Soll-Änderungsschlüssel \"C\""},
        {&V::Lehrertypen, TZETLehrertyp::StaticDataClass(), "TeacherType", "Lehrertyp \"C\""},
        {&V::Profile, TZETProfil::StaticDataClass(), "Profile", "Profil \"C\""},
        {&V::Raumfehlgruende, TZETRaumfehlgrund::StaticDataClass(), "RoomUnavailableReason", "Raumfehlgrund \"C\""},
        {&V::Raumtypen, TZETRaumtyp::StaticDataClass(), "RoomType", "Raumtyp \"C\""},
        {&V::Ressourcenkategorien, TZETRessourcenkategorie::StaticDataClass(), "ResourceCategory",
         "Ressourcenkategorie \"C\""},
        {&V::Ressourcenmerkmale, TZETRessourcenmerkmal::StaticDataClass(), "ResourceFeature", "Ressourcenmerkmal \"C\""},
        {&V::Rollen, TZETRolle::StaticDataClass(), "Role", "Rolle \"C\""},
        {&V::Schulformen, TZETSchulform::StaticDataClass(), "SchoolType", "Schulform \"C\""},
        {&V::Schulstellen, TZETSchulstelle::StaticDataClass(), "SchoolSite", "Schulstelle \"C\""},
        {&V::Schultypen, TZETSchultyp::StaticDataClass(), "SchoolType", "Schultyp \"C\""},
        {&V::Schulzweige, TZETSchulzweig::StaticDataClass(), "SchoolBranch", "Schulzweig \"C\""},
        {&V::Sperrungskategorien, TZETSperrungskategorie::StaticDataClass(), "BlockCategory", "Sperrungskategorie \"C\""},
        {&V::Unterrichtsarten, TZETUnterrichtsart::StaticDataClass(), "LessonType", "Unterrichtsart \"C\""},
        {&V::Unterrichtsformen, TZETUnterrichtsform::StaticDataClass(), "LessonForm", "Unterrichtsform \"C\""},
        {&V::Veranstaltungskategorien, TZETVeranstaltungskategorie::StaticDataClass(), "EventCategory",
         "Veranstaltungskategorie \"C\""},
        {&V::Veranstaltungsmerkmale, TZETVeranstaltungsmerkmal::StaticDataClass(), "EventFeature",
         "Veranstaltungsmerkmal \"C\""},
        {&V::Vertretungsentfaelle, TZETVertretungsentfall::StaticDataClass(), "SkipStandInReason",
         "Vertretungsentfallgrund \"C\""},
        {&V::Vertretungslehrerarten, TZETVertretungslehrerart::StaticDataClass(), "StandInTeacherType",
         "Vertretungslehrerart \"C\""},
        {&V::Vertretungsqualitaeten, TZETVertretungsqualitaet::StaticDataClass(), "StandInQuality",
         "Vertretungsqualitaet \"C\""},
        {&V::Zeitpraeferenzkategorien, TZETZeitpraeferenzkategorie::StaticDataClass(), "TimePreferenceCategory",
         "Zeitpräferenzkategorie \"C\""},
    };
    return tables;
}

// Holds an empty plan that is created for each test and released with it, so entries and
// references of one test cannot reach another.
struct TCodesFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    // Creates the entry through its class object, with the list as owner. The class has to be
    // passed along with the list and is not checked against it. The freeing tests later find the
    // list again through the entry's Owner().
    TZETSchluessel* AddEntry(TZETSchluesselverzeichnis* AList, TMarletDataClass AClass, const QString& ACode)
    {
        auto* entry = CheckedDataCast<TZETSchluessel>(AClass->Create(AList));
        AList->Add(entry);
        entry->SetKuerzel(ACode);
        return entry;
    }
};

} // namespace

using uSchluessel = TCodesFixture;

TEST_F(uSchluessel, EveryTableReadsItsEntriesWithTheirClassAndFields)
{
    // The sample plan holds one entry per table plus a few objects that refer to them, which the
    // second half of this test uses.
    Plan->LoadFromFile(CodesFile());
    TZETVerzeichnisse* codes = Plan->Verzeichnisse();
    // Catches a row that was dropped from or added to the table; otherwise the loop would simply
    // check fewer or other lists.
    ASSERT_EQ(Tables().size(), 34u);
    for (size_t i = 0; i < Tables().size(); ++i) {
        const TTable& table = Tables()[i];
        SCOPED_TRACE(table.PublicName);
        TZETSchluesselverzeichnis* list = (codes->*table.List)();
        // Has to stop the test on failure, because the next step takes the first entry without
        // asking again.
        ASSERT_EQ(list->Count(), 1);
        TZETSchluessel* entry = list->GetItem(0);
        // List 24 shares its stored class name with list 22 and still
        // holds entries of its own class.
        EXPECT_EQ(entry->DataClass(), table.Class);
        EXPECT_EQ(entry->GetPublicClassName(), QString::fromLatin1(table.PublicName));
        // The sample entries are numbered from 1. For the third row n is 3, which gives the code
        // C03, the key K03, the name "Eintrag 3" without padding and the number 1003.
        const int n = int(i) + 1;
        EXPECT_EQ(entry->Kuerzel(), QStringLiteral("C%1").arg(n, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(entry->Schluessel(), QStringLiteral("K%1").arg(n, 2, 10, QLatin1Char('0')));
        EXPECT_EQ(entry->Bezeichnung(), QStringLiteral("Eintrag %1").arg(n));
        EXPECT_EQ(entry->HalvikID(), 1000 + n);
        // Only entries with an odd number carry a validity period in the sample. The even ones
        // show that missing dates are read as 0.
        if (n % 2 == 1) {
            EXPECT_EQ(entry->GueltigVon(), platform::EncodeDate(2026, 8, 1));
            EXPECT_EQ(entry->GueltigBis(), platform::EncodeDate(2027, 7, 31));
        } else {
            EXPECT_EQ(entry->GueltigVon(), 0);
            EXPECT_EQ(entry->GueltigBis(), 0);
        }
        // Not every kind of entry has a colour; for the others the cast gives null and the check
        // is skipped. For n = 3 the colour is 765.
        if (auto* coloured = dynamic_cast<TZETFarbSchluessel*>(entry)) {
            EXPECT_EQ(coloured->Farbe(), 255 * n);
        }
    }
    // Fields that exist in just one kind of entry cannot be checked in the loop above, so they are
    // read through the concrete class.
    auto* reason = CheckedDataCast<TZETLehrerfehlgrund>(codes->Lehrerfehlgruende()->GetItem(0));
    EXPECT_TRUE(reason->Verrechnen());
    auto* key = CheckedDataCast<TZETLehrerSollAenderungsSchluessel>(codes->LehrerSollSchluessel()->GetItem(0));
    EXPECT_EQ(key->Faktor(), 0.5);
    EXPECT_EQ(key->Kategorie(), 2);
    EXPECT_EQ(key->Operator(), QStringLiteral("*"));

    // Entries referred to from elsewhere in the plan resolve to the entries
    // of the container, also when the reference comes first in the file.
    TZETZeitpraeferenz* preference = Plan->Lehrer()->GetItem(0)->Zeitpraeferenzen()->GetItem(0);
    // Compared as pointers: an equal copy of the entry would not be enough, because freeing the
    // entry must later find this very reference.
    EXPECT_EQ(preference->Kategorie(), codes->Zeitpraeferenzkategorien()->GetItem(0));
    auto* blocked = CheckedDataCast<TZETSperrung>(Plan->Zeitpraeferenzvorlagen()->GetItem(0));
    EXPECT_EQ(blocked->Kategorie(), codes->Sperrungskategorien()->GetItem(0));
    // The target change's "SchoolType" names an entry of list 24, read
    // before the list itself.
    TZETLehrerSollAenderung* change = Plan->Lehrer()->GetItem(0)->LehrerSoll()->GetItem(0);
    EXPECT_EQ(change->Schultyp(), codes->Schultypen()->GetItem(0));
    EXPECT_EQ(change->Dienststelle(), codes->Dienststellen()->GetItem(0));
    EXPECT_EQ(change->SollArt2(), codes->LehrerSollArten()->GetItem(0));
    EXPECT_EQ(change->SollSchluessel(), codes->LehrerSollSchluessel()->GetItem(0));
    EXPECT_EQ(Plan->PlaceholderCount(), 0u);
}

TEST_F(uSchluessel, ThePlanWithEveryTableRoundTripsThroughXmlAndBinary)
{
    Plan->LoadFromFile(CodesFile());
    // Serves as the reference text for both round trips below, so they are measured against the
    // writer's own output and not against the sample file.
    const QByteArray xml = SaveXml(Plan.get());
    // The stored element and class names, "SchoolType" for both lists.
    for (const char* text : {"<SchulTypes>", "<SchoolTypes>", "<EventFeature>", "<TeacherSetKey>",
                             "<SubjectStatus>", "<Factor>0.5</Factor>", "<Settlement>1</Settlement>",
                             "Class=\"SchoolType\" ID=\"{00000000-0000-0000-0000-000000000124}\"",
                             "Class=\"SchoolType\" ID=\"{00000000-0000-0000-0000-000000000122}\"",
                             "<ValidFrom>2026-08-01"}) {
        // The two "SchoolType" fragments differ only in the ID. An entry's class therefore cannot
        // be told from the written class name alone.
        SCOPED_TRACE(text);
        EXPECT_TRUE(xml.contains(text));
    }

    TMarletDataPtr<TZETPlan> fromXml(NewDataObject<TZETPlan>());
    LoadXml(fromXml.get(), xml);
    // Comparing the whole text also reveals fields that were lost, reordered or written in another
    // format, without listing them one by one.
    EXPECT_EQ(SaveXml(fromXml.get()), xml);

    TMarletMemoryStream image;
    Plan->SaveToBinStream(image);
    // Writing leaves the position at the end of the stream, so it has to go back to the start
    // before reading.
    image.SetPosition(0);
    TMarletDataPtr<TZETPlan> fromBinary(NewDataObject<TZETPlan>());
    fromBinary->LoadFromBinStream(image);
    // The text comparison at the end cannot see a mix-up of these two classes, because both are
    // written as "SchoolType". Hence the direct look at the class of the loaded entries.
    EXPECT_EQ(fromBinary->Verzeichnisse()->Schultypen()->GetItem(0)->DataClass(),
              TZETSchultyp::StaticDataClass());
    EXPECT_EQ(fromBinary->Verzeichnisse()->Schulformen()->GetItem(0)->DataClass(),
              TZETSchulform::StaticDataClass());
    EXPECT_EQ(SaveXml(fromBinary.get()), xml);
}

TEST_F(uSchluessel, MissingRequiredElementsFailTheRead)
{
    // The lambda is called on the spot so that the text can be const. It uses EXPECT_TRUE because
    // the ASSERT macros return without a value and would not compile in a function that returns
    // one.
    const QByteArray good = [] {
        QFile file(CodesFile());
        EXPECT_TRUE(file.open(QIODevice::ReadOnly));
        return file.readAll();
    }();
    // One damaged variant of the sample: the bytes to cut out and a label that names the case in a
    // failure message.
    struct TCase
    {
        const char* What;
        QByteArray Remove;
    };
    const std::vector<TCase> cases = {
        {"code of an entry", "<Code>C03</Code>"},
        {"factor of a target-change key", "<Factor>0.5</Factor>"},
        {"category of a target-change key", "<Category>2</Category>"},
        {"operator of a target-change key", "<Operator>*</Operator>"},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        QByteArray damaged = good;
        // Guards the case itself: if the sample no longer contained the text, nothing would be cut
        // and the read would be tested with intact input.
        ASSERT_TRUE(damaged.contains(c.Remove));
        // Cuts out every occurrence, not just the first, so the element is missing wherever the
        // sample has it with this value.
        damaged.replace(c.Remove, QByteArray());
        // A new plan for each case, so that no read starts from what an aborted one left behind.
        TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
        EXPECT_THROW(LoadXml(plan.get(), damaged), EMarletDataObjectReaderError);
    }
    // An unregistered entry class is refused as well.
    QByteArray unknown = good;
    // Here no element is missing; the text stays well-formed and only the class name is one the
    // reader does not know.
    unknown.replace("Class=\"ClassFeature\"", "Class=\"NoSuchFeature\"");
    TMarletDataPtr<TZETPlan> plan(NewDataObject<TZETPlan>());
    EXPECT_THROW(LoadXml(plan.get(), unknown), EMarletDataObjectReaderError);
}

TEST_F(uSchluessel, DisplayTextsNameTheWordAndTheCode)
{
    TZETVerzeichnisse* codes = Plan->Verzeichnisse();
    for (const TTable& table : Tables()) {
        SCOPED_TRACE(table.PublicName);
        // Works on the empty plan without the sample file. All entries get the same code "C", so
        // the texts differ only in the word that belongs to the class.
        TZETSchluessel* entry = AddEntry((codes->*table.List)(), table.Class, QStringLiteral("C"));
        // The expected texts contain umlauts, as in "Zeitpräferenzkategorie", and are stored as
        // UTF-8 bytes, so a Latin-1 conversion would spoil them.
        EXPECT_EQ(entry->DisplayName(), QString::fromUtf8(table.Display));
    }
    // An empty code still gets its quotation marks; the text does not shrink to the bare word.
    TZETSchluessel* empty = AddEntry(codes->Raumtypen(), TZETRaumtyp::StaticDataClass(), QString());
    EXPECT_EQ(empty->DisplayName(), QStringLiteral("Raumtyp \"\""));
    // The container and a single list have names of their own, plural and singular, and the list's
    // name does not depend on what it holds.
    EXPECT_EQ(codes->DisplayName(), QStringLiteral("Schlüsselverzeichnisse"));
    EXPECT_EQ(codes->Raumtypen()->ListDisplayName(), QStringLiteral("Schlüsselverzeichnis"));
}

TEST_F(uSchluessel, FindsTheFirstEntryByExactValues)
{
    // Both entries share code and name, so only their order can decide those searches. Key, number
    // and custom ID are set on the second alone, which shows that a search passes over entries
    // that do not match.
    TZETSchluesselverzeichnis* list = Plan->Verzeichnisse()->Rollen();
    TZETSchluessel* first = AddEntry(list, TZETRolle::StaticDataClass(), QStringLiteral("A"));
    TZETSchluessel* second = AddEntry(list, TZETRolle::StaticDataClass(), QStringLiteral("A"));
    first->SetBezeichnung(QStringLiteral("Leitung"));
    second->SetBezeichnung(QStringLiteral("Leitung"));
    second->SetSchluessel(QStringLiteral("k"));
    second->SetHalvikID(7);
    second->SetCustomID(QStringLiteral("X-1"));

    EXPECT_EQ(list->FindKuerzel(QStringLiteral("A")), first);
    // The searches distinguish upper and lower case: "a" does not find "A". A search without a
    // match returns null, not the nearest entry.
    EXPECT_EQ(list->FindKuerzel(QStringLiteral("a")), nullptr);
    EXPECT_EQ(list->FindBezeichnung(QStringLiteral("Leitung")), first);
    EXPECT_EQ(list->FindBezeichnung(QStringLiteral("leitung")), nullptr);
    EXPECT_EQ(list->FindSchluessel(QStringLiteral("k")), second);
    EXPECT_EQ(list->FindSchluessel(QStringLiteral("K")), nullptr);
    EXPECT_EQ(list->FindHalvikID(7), second);
    // The first entry has no number of its own, and it must not be offered as a match for an
    // unknown one.
    EXPECT_EQ(list->FindHalvikID(8), nullptr);
    EXPECT_EQ(list->FindCustomID(QStringLiteral("X-1")), second);
    EXPECT_EQ(list->FindCustomID(QStringLiteral("x-1")), nullptr);
}

TEST_F(uSchluessel, AssignCopiesTheFieldsOfItsKind)
{
    TZETVerzeichnisse* codes = Plan->Verzeichnisse();
    // AddEntry returns the common base class, and the cast makes factor, category and operator
    // reachable. A wrong class passed above would show up here.
    auto* source = CheckedDataCast<TZETLehrerSollAenderungsSchluessel>(
        AddEntry(codes->LehrerSollSchluessel(), TZETLehrerSollAenderungsSchluessel::StaticDataClass(), "S"));
    source->SetBezeichnung(QStringLiteral("Ermäßigung"));
    source->SetGueltigVon(46000);
    source->SetGueltigBis(46300);
    source->SetSchluessel(QStringLiteral("E1"));
    source->SetHalvikID(3);
    source->SetFaktor(1.25);
    source->SetKategorie(4);
    source->SetOperator(QStringLiteral("+"));
    auto* target = CheckedDataCast<TZETLehrerSollAenderungsSchluessel>(
        AddEntry(codes->LehrerSollSchluessel(), TZETLehrerSollAenderungsSchluessel::StaticDataClass(), "T"));
    // Replaces the target's own values as well: its code "T" becomes "S". Common fields and those
    // of the concrete kind are both expected to arrive.
    target->Assign(source);
    EXPECT_EQ(target->Kuerzel(), QStringLiteral("S"));
    EXPECT_EQ(target->Bezeichnung(), QStringLiteral("Ermäßigung"));
    EXPECT_EQ(target->GueltigVon(), 46000);
    EXPECT_EQ(target->GueltigBis(), 46300);
    EXPECT_EQ(target->Schluessel(), QStringLiteral("E1"));
    EXPECT_EQ(target->HalvikID(), 3);
    EXPECT_EQ(target->Faktor(), 1.25);
    EXPECT_EQ(target->Kategorie(), 4);
    EXPECT_EQ(target->Operator(), QStringLiteral("+"));

    // A source of another kind changes nothing; the counters of resource
    // categories are not copied.
    auto* room = AddEntry(codes->Raumtypen(), TZETRaumtyp::StaticDataClass(), "R");
    // The list of teachers is no code entry at all. The call must neither throw nor touch the
    // code.
    room->Assign(Plan->Lehrer());
    EXPECT_EQ(room->Kuerzel(), QStringLiteral("R"));
    auto* category = CheckedDataCast<TZETRessourcenkategorie>(
        AddEntry(codes->Ressourcenkategorien(), TZETRessourcenkategorie::StaticDataClass(), "K"));
    category->SetResAnzahl(5);
    auto* copy = CheckedDataCast<TZETRessourcenkategorie>(
        AddEntry(codes->Ressourcenkategorien(), TZETRessourcenkategorie::StaticDataClass(), "L"));
    // The code arrives but the count of 5 does not: the copy keeps its own 0, so the number of
    // resources is no property that travels with a category.
    copy->Assign(category);
    EXPECT_EQ(copy->Kuerzel(), QStringLiteral("K"));
    EXPECT_EQ(copy->ResAnzahl(), 0);

    // The container copies all lists through their setters.
    TMarletDataPtr<TZETPlan> other(NewDataObject<TZETPlan>());
    // Copies into a second plan. Both lists checked there hold two entries by now: source and
    // target in one, category and copy in the other.
    other->Verzeichnisse()->Assign(codes);
    EXPECT_EQ(other->Verzeichnisse()->LehrerSollSchluessel()->Count(), 2);
    EXPECT_EQ(other->Verzeichnisse()->Ressourcenkategorien()->Count(), 2);
    // Empties the lists but keeps the list objects, which the loop over Lists() still visits.
    codes->Clear();
    for (TZETSchluesselverzeichnis* list : codes->Lists())
        EXPECT_EQ(list->Count(), 0);
}

TEST_F(uSchluessel, EmptyListsAreNotWritten)
{
    // One filled list next to empty ones, so the same text can show both a written and an omitted
    // element.
    AddEntry(Plan->Verzeichnisse()->Profile(), TZETProfil::StaticDataClass(), QStringLiteral("P"));
    const QByteArray xml = SaveXml(Plan.get());
    EXPECT_TRUE(xml.contains("<Profiles>"));
    EXPECT_FALSE(xml.contains("<Roles>"));
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    // A list element that is absent counts as an empty list and not as an error, unlike the
    // required elements inside an entry.
    LoadXml(copy.get(), xml);
    EXPECT_EQ(copy->Verzeichnisse()->Profile()->Count(), 1);
    EXPECT_EQ(copy->Verzeichnisse()->Rollen()->Count(), 0);
}

namespace {

// Creates an object with the list as owner and adds it. T is named by the caller and L deduced, as
// in AddTo<TZETRaum>(Plan->Raeume()), so one helper serves lists of different types. The returned
// pointer is for setting fields; tests do not delete it.
template <class T, class L>
T* AddTo(L* AList)
{
    T* item = NewDataObject<T>(AList);
    AList->Add(item);
    return item;
}

} // namespace

TEST_F(uSchluessel, FreeingAnEntryClearsTheReferencesToItAndNoOthers)
{
    TZETVerzeichnisse* codes = Plan->Verzeichnisse();
    // A generic lambda, so the list type is left open. The code "E" is the same for all, because
    // only the identity of the entries matters here.
    auto entry = [&](auto* AList, TMarletDataClass AClass) { return AddEntry(AList, AClass, QStringLiteral("E")); };
    auto* roomType = CheckedDataCast<TZETRaumtyp>(entry(codes->Raumtypen(), TZETRaumtyp::StaticDataClass()));
    // The control: a second entry in the same list whose reference must survive when the first one
    // is freed.
    auto* otherRoomType = CheckedDataCast<TZETRaumtyp>(entry(codes->Raumtypen(), TZETRaumtyp::StaticDataClass()));
    auto* lessonType =
        CheckedDataCast<TZETUnterrichtsart>(entry(codes->Unterrichtsarten(), TZETUnterrichtsart::StaticDataClass()));
    auto* category = CheckedDataCast<TZETRessourcenkategorie>(
        entry(codes->Ressourcenkategorien(), TZETRessourcenkategorie::StaticDataClass()));
    auto* reason = CheckedDataCast<TZETLehrerfehlgrund>(
        entry(codes->Lehrerfehlgruende(), TZETLehrerfehlgrund::StaticDataClass()));
    auto* role = CheckedDataCast<TZETRolle>(entry(codes->Rollen(), TZETRolle::StaticDataClass()));
    auto* preferenceCategory = CheckedDataCast<TZETZeitpraeferenzkategorie>(
        entry(codes->Zeitpraeferenzkategorien(), TZETZeitpraeferenzkategorie::StaticDataClass()));

    auto* lesson = AddTo<TZETVeranstaltung>(Plan->Veranstaltungen());
    lesson->SetRaumtyp(roomType);
    lesson->SetUnterrichtsart(lessonType);
    // Refers to the second room type. A clean-up that cleared every room type instead of the freed
    // one would be noticed here.
    auto* otherLesson = AddTo<TZETVeranstaltung>(Plan->Veranstaltungen());
    otherLesson->SetRaumtyp(otherRoomType);
    auto* block = AddTo<TZETBlock>(Plan->Blockungen());
    // The same lesson type is referred to by a lesson, a block and an additional lesson, three
    // kinds of object in three different lists of the plan.
    block->Set_Art(lessonType);
    auto* extra = AddTo<TZETZusatzunterricht>(Plan->Aenderungen());
    extra->SetKursart(lessonType);
    auto* resource = AddTo<TZETRessource>(Plan->Ressourcen());
    resource->SetKategorie(category);
    auto* teacher = AddTo<TZETLehrer>(Plan->Lehrer());
    auto* absence = AddTo<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    absence->SetFehlgrund(reason);
    auto* change = AddTo<TZETAenderung>(Plan->Aenderungen());
    // The same reason is attached to a change too, so one entry is referred to from two lists.
    change->SetFehlgrund(reason);
    auto* calendarEntry = AddTo<TZETKalendereintrag>(Plan->Kalender()->Eintraege());
    // The participant sits two levels down, in a calendar entry of the calendar, so the clean-up
    // has to descend into nested lists.
    auto* participant = AddTo<TZETTeilnehmer>(calendarEntry->Teilnehmer());
    participant->SetRolle(role);
    auto* preference = AddTo<TZETZeitpraeferenz>(teacher->Zeitpraeferenzen());
    preference->SetKategorie(preferenceCategory);
    // Preferences hang on teachers as well as on lessons, and both places refer to the same
    // category.
    auto* lessonPreference = AddTo<TZETZeitpraeferenz>(lesson->Zeitpraeferenzen());
    lessonPreference->SetKategorie(preferenceCategory);

    // Pairs an entry with a check of the objects that referred to it. The check is a function
    // because it may only run after the entry has been removed.
    struct TCase
    {
        const char* What;
        TZETSchluessel* Entry;
        std::function<bool()> Cleared;
    };
    const std::vector<TCase> cases = {
        {"room type", roomType, [&] { return !lesson->Raumtyp() && otherLesson->Raumtyp() == otherRoomType; }},
        {"lesson type", lessonType,
         [&] { return !lesson->Unterrichtsart() && !block->_Art() && !extra->Kursart(); }},
        {"resource category", category, [&] { return !resource->Kategorie(); }},
        // A teacher absence reason is an absence reason that changes may carry.
        {"teacher absence reason", reason, [&] { return !absence->Fehlgrund() && !change->Fehlgrund(); }},
        {"role", role, [&] { return !participant->Rolle(); }},
        // Preferences point at colour entries: a freed one must not stay there.
        {"time preference category", preferenceCategory,
         [&] { return !preference->Kategorie() && !lessonPreference->Kategorie(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // The list is fetched through the entry before the removal, because the entry no longer
        // exists afterwards.
        auto* list = CheckedDataCast<TZETSchluesselverzeichnis>(c.Entry->Owner());
        // Removing frees the entry, so c.Entry dangles from here on. The checks only read the
        // objects that referred to it.
        list->Remove(c.Entry);
        EXPECT_TRUE(c.Cleared());
    }
    // Of the two room types only the control is left, so the removal took exactly one entry out of
    // the list.
    EXPECT_EQ(codes->Raumtypen()->Count(), 1);
}

TEST_F(uSchluessel, FreeingAnEntryClearsClassesCourseChoicesAndSettings)
{
    TZETVerzeichnisse* codes = Plan->Verzeichnisse();
    auto entry = [&](auto* AList, TMarletDataClass AClass) { return AddEntry(AList, AClass, QStringLiteral("E")); };
    auto* course = CheckedDataCast<TZETBildungsgang>(entry(codes->Bildungsgaenge(), TZETBildungsgang::StaticDataClass()));
    auto* feature =
        CheckedDataCast<TZETKlassenmerkmal>(entry(codes->Klassenmerkmale(), TZETKlassenmerkmal::StaticDataClass()));
    auto* form = CheckedDataCast<TZETSchulform>(entry(codes->Schulformen(), TZETSchulform::StaticDataClass()));
    auto* site = CheckedDataCast<TZETSchulstelle>(entry(codes->Schulstellen(), TZETSchulstelle::StaticDataClass()));
    auto* courseFeature = CheckedDataCast<TZETVeranstaltungsmerkmal>(
        entry(codes->Veranstaltungsmerkmale(), TZETVeranstaltungsmerkmal::StaticDataClass()));
    auto* topic = CheckedDataCast<TZETFachschwerpunkt>(
        entry(codes->Fachschwerpunkte(), TZETFachschwerpunkt::StaticDataClass()));
    auto* status = CheckedDataCast<TZETFachstatus>(entry(codes->Fachstatus(), TZETFachstatus::StaticDataClass()));
    auto* lessonType =
        CheckedDataCast<TZETUnterrichtsart>(entry(codes->Unterrichtsarten(), TZETUnterrichtsart::StaticDataClass()));
    auto* otherLessonType =
        CheckedDataCast<TZETUnterrichtsart>(entry(codes->Unterrichtsarten(), TZETUnterrichtsart::StaticDataClass()));

    // One class carries five codes from five different lists, and each must be cleared by the
    // removal of its own entry.
    auto* klasse = AddTo<TZETKlasse>(Plan->Klassen());
    klasse->SetBildungsgang(course);
    klasse->SetKlassenmerkmal(feature);
    klasse->SetSchulform(form);
    klasse->SetSchulstelle(site);
    klasse->SetKursmerkmal(courseFeature);
    auto* student = AddTo<TZETSchueler>(Plan->Schueler());
    auto* choice = AddTo<TZETKurswahl>(student->Kurswahlen());
    choice->SetFachschwerpunkt(topic);
    choice->SetFachstatus(status);
    // This lesson type is also used twice in the settings, so freeing it has to reach a student's
    // course choice and the plan's settings.
    choice->SetUnterrichtsart(lessonType);
    TZETEinstellungen* settings = Plan->Einstellungen();
    settings->SetStandardUnterrichtsart(lessonType);
    // The two settings around this one share a lesson type and this one differs. Clean-up code
    // that stopped at the first match, or cleared all three together, would be caught.
    settings->SetLKUnterrichtsart1(otherLessonType);
    settings->SetLKUnterrichtsart2(lessonType);

    struct TCase
    {
        const char* What;
        TZETSchluessel* Entry;
        std::function<bool()> Cleared;
    };
    // The order of the last two rows matters: the check for the first lesson type expects the
    // other one to be still in place, so that one may only be freed afterwards.
    const std::vector<TCase> cases = {
        {"professional training course", course, [&] { return !klasse->Bildungsgang(); }},
        {"class feature", feature, [&] { return !klasse->Klassenmerkmal(); }},
        {"school form", form, [&] { return !klasse->Schulform(); }},
        {"school site", site, [&] { return !klasse->Schulstelle(); }},
        {"course feature", courseFeature, [&] { return !klasse->Kursmerkmal(); }},
        {"topic area", topic, [&] { return !choice->Fachschwerpunkt(); }},
        {"subject status", status, [&] { return !choice->Fachstatus(); }},
        // Each of the settings' three lesson types is tested on its own.
        {"lesson type", lessonType,
         [&] {
             // Two of the three settings are cleared and the one in the middle keeps its value, as
             // it refers to the entry that still exists.
             return !choice->Unterrichtsart() && !settings->StandardUnterrichtsart() &&
                    settings->LKUnterrichtsart1() == otherLessonType && !settings->LKUnterrichtsart2();
         }},
        {"other lesson type", otherLessonType, [&] { return !settings->LKUnterrichtsart1(); }},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        // Again fetched before the removal, while the entry can still name its owner.
        auto* list = CheckedDataCast<TZETSchluesselverzeichnis>(c.Entry->Owner());
        list->Remove(c.Entry);
        EXPECT_TRUE(c.Cleared());
    }
}

TEST_F(uSchluessel, FreeingLoadedEntriesClearsTheTeachersTargetChanges)
{
    // Uses the references that reading the file has set up, not ones made by setters as in the
    // tests before.
    Plan->LoadFromFile(CodesFile());
    TZETVerzeichnisse* codes = Plan->Verzeichnisse();
    TZETLehrerSollAenderung* change = Plan->Lehrer()->GetItem(0)->LehrerSoll()->GetItem(0);
    // Freeing a school form (list 22) leaves the school type of list 24.
    codes->Schulformen()->Delete(0);
    // Both lists write the class name "SchoolType", so a clean-up that went by this name would
    // wrongly clear the school type here.
    EXPECT_NE(change->Schultyp(), nullptr);
    // Index 0 is the only entry, since the sample holds one per list. Now that the right entry is
    // freed, the reference must go.
    codes->Schultypen()->Delete(0);
    EXPECT_EQ(change->Schultyp(), nullptr);
    // Both kinds of the target change are tested on their own.
    codes->LehrerSollArten()->Delete(0);
    EXPECT_EQ(change->SollArt1(), nullptr);
    // The first test shows that this reference is set after loading, so null here is a result of
    // the removal.
    EXPECT_EQ(change->SollArt2(), nullptr);
    codes->Dienststellen()->Delete(0);
    EXPECT_EQ(change->Dienststelle(), nullptr);
    // Checked just before its own entry is freed: removing the kind and the site must have left
    // the key alone.
    EXPECT_NE(change->SollSchluessel(), nullptr);
    codes->LehrerSollSchluessel()->Delete(0);
    EXPECT_EQ(change->SollSchluessel(), nullptr);
}

// A requirement or a piece of equipment is removed together with its category, whereas a resource
// stays and only loses the reference.
TEST_F(uSchluessel, FreeingAResourceCategoryRemovesItsRequirementsAndEquipment)
{
    TZETSchluesselverzeichnis* list = Plan->Verzeichnisse()->Ressourcenkategorien();
    auto* beamer = CheckedDataCast<TZETRessourcenkategorie>(
        AddEntry(list, TZETRessourcenkategorie::StaticDataClass(), QStringLiteral("Beamer")));
    auto* board = CheckedDataCast<TZETRessourcenkategorie>(
        AddEntry(list, TZETRessourcenkategorie::StaticDataClass(), QStringLiteral("Tafel")));
    auto* lesson = AddTo<TZETVeranstaltung>(Plan->Veranstaltungen());
    std::vector<TZETRessourcenvorgabe*> requirements;
    // Two neighbours of the same category come first. A loop that deletes while counting upwards
    // would skip the second one, as it moves into the freed place. The later mix covers a single
    // hit between entries that stay.
    for (TZETRessourcenkategorie* category : {beamer, beamer, board, beamer, board}) {
        auto* requirement = AddTo<TZETRessourcenvorgabe>(lesson->Ressourcenvorgaben());
        requirement->SetKategorie(category);
        // Remembers the objects in their original order, so the survivors can be identified and
        // not merely counted.
        requirements.push_back(requirement);
    }
    auto* room = AddTo<TZETRaum>(Plan->Raeume());
    AddTo<TZETAusstattung>(room->Ausstattungen())->SetKategorie(beamer);
    // Equipment with the other category, placed after the one to be removed, has to move up to
    // index 0.
    auto* kept = AddTo<TZETAusstattung>(room->Ausstattungen());
    kept->SetKategorie(board);
    auto* resource = AddTo<TZETRessource>(Plan->Ressourcen());
    resource->SetKategorie(beamer);

    // One removal sets off all three effects, on the lesson, the room and the resource.
    list->Remove(beamer);
    // Three of the five requirements named the freed category. The survivors are the former
    // indexes 2 and 4, still in this order.
    ASSERT_EQ(lesson->Ressourcenvorgaben()->Count(), 2);
    EXPECT_EQ(lesson->Ressourcenvorgaben()->GetItem(0), requirements[2]);
    EXPECT_EQ(lesson->Ressourcenvorgaben()->GetItem(1), requirements[4]);
    ASSERT_EQ(room->Ausstattungen()->Count(), 1);
    EXPECT_EQ(room->Ausstattungen()->GetItem(0), kept);
    // The resource itself is not removed, it only has no category any more.
    EXPECT_EQ(resource->Kategorie(), nullptr);
}

TEST_F(uSchluessel, FreeingAnEntryWhileThePlanIsClearedTouchesNothing)
{
    auto* roomType = CheckedDataCast<TZETRaumtyp>(
        AddEntry(Plan->Verzeichnisse()->Raumtypen(), TZETRaumtyp::StaticDataClass(), QStringLiteral("R")));
    auto* lesson = AddTo<TZETVeranstaltung>(Plan->Veranstaltungen());
    lesson->SetRaumtyp(roomType);
    // Taken after the room type is set, so the later comparison reacts only to what the removal
    // does to the lesson.
    const double changed = lesson->Changed();
    // Sets the state by hand that marks a plan as being cleared, so the removal can be watched
    // while the lesson still exists. It is taken back right after, so the rest runs in the normal
    // state.
    Plan->IncludeState(TMarletDataStorageStateItem::dssClearing);
    Plan->Verzeichnisse()->Raumtypen()->Remove(roomType);
    Plan->ExcludeState(TMarletDataStorageStateItem::dssClearing);
    // Clearing the reference through the lesson would have counted as a change to it; an equal
    // value shows that it was left alone.
    EXPECT_EQ(lesson->Changed(), changed);
    // The pointer is left as it was: the clearing frees the lesson as well.
    EXPECT_NE(lesson->Raumtyp(), nullptr);
    // The pointer refers to a freed entry and is compared with null only. It is reset before the
    // fixture releases the plan.
    lesson->SetRaumtyp(nullptr);
}

TEST_F(uSchluessel, AnEntryCreatedInTheSchoolTypeListByPlaybackKeepsItsClass)
{
    // The copy holds the same lists under the same IDs, as the server's does.
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    {
        TMarletMemoryStream image;
        // Saved before the log is switched on, so both plans start from the same state and the log
        // holds nothing but the two additions.
        Plan->SaveToBinStream(image);
        image.SetPosition(0);
        copy->LoadFromBinStream(image);
    }
    // From here on changes are recorded. Creating the entries earlier would leave them out of the
    // playback.
    Plan->ChangeLog()->Activate();
    // One entry in each of the two lists that share a stored class name, so the playback has to
    // choose the class by the list and not by the name.
    auto* type = AddEntry(Plan->Verzeichnisse()->Schultypen(), TZETSchultyp::StaticDataClass(), QStringLiteral("GY"));
    type->SetBezeichnung(QStringLiteral("Gymnasium"));
    AddEntry(Plan->Verzeichnisse()->Schulformen(), TZETSchulform::StaticDataClass(), QStringLiteral("HS"));
    {
        // Held for the playback alone; the block ends the lock before the results are read.
        TMarletChangeLogLock lock(copy->ChangeLog());
        ASSERT_TRUE(Plan->ChangeLog()->Playback(copy.get()));
    }
    TZETSchluesselverzeichnis* types = copy->Verzeichnisse()->Schultypen();
    ASSERT_EQ(types->Count(), 1);
    EXPECT_EQ(types->GetItem(0)->DataClass(), TZETSchultyp::StaticDataClass());
    // The entry keeps its ID in the copy, which lets later changes and references find it in both
    // plans.
    EXPECT_EQ(types->GetItem(0)->ID(), type->ID());
    EXPECT_EQ(types->GetItem(0)->Bezeichnung(), QStringLiteral("Gymnasium"));
    // The registry and the list must lead to the same object; a second object under this ID would
    // make references point past the listed entry.
    EXPECT_EQ(copy->ObjectRegistry()->GetObject(type->ID()), types->GetItem(0));
    ASSERT_EQ(copy->Verzeichnisse()->Schulformen()->Count(), 1);
    // The counterpart: building every "SchoolType" as TZETSchultyp would satisfy the checks above
    // but fail here.
    EXPECT_EQ(copy->Verzeichnisse()->Schulformen()->GetItem(0)->DataClass(), TZETSchulform::StaticDataClass());
}

} // namespace tuSchluessel_
