/*
 * Checks how curricula and their entries behave inside a plan: their defaults, which XML elements
 * are written, how one older element is read, copying, and what happens to classes when their
 * curriculum goes. Objects are put into the lists of the fixture's Plan and then saved, reloaded
 * or changed, and the result is read back through getters or from the XML. Pointers into Plan stay
 * usable only until the next Load or the removal of their object. The document helpers take a
 * format number, so one test can pose as files of several ages.
 */
#include <gtest/gtest.h>

#include "tests/plan/MasterDataTestSupport.h"

using namespace masterdata;

using uPlandaten_Stundentafeln = TPlanTest;

TEST_F(uPlandaten_Stundentafeln, TheLessonUnitIsAlwaysWrittenAndDefaultsToLessons)
{
    // A class level of -1 stands for none and is left out of the XML, while the lesson unit is
    // written even at its default 0. The two checks below pin these opposite rules.
    auto* curriculum = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("5"));
    EXPECT_EQ(curriculum->Klassenstufe(), -1);
    const auto document = SavedXml();
    const TXmlNode* node = ObjectXml(*document, curriculum);
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->TextOf(QStringLiteral("LessonUnit")), QStringLiteral("0"));
    EXPECT_FALSE(node->Has(QStringLiteral("ClassLevel")));

    // The item carries a code and nothing else, so both defaults have to come from the reading
    // side: ueStunden and -1. The count of 1 also shows that loading replaced the curriculum added
    // above, so its pointer must not be used from here on.
    Load(Plan.get(),
         PlanDocument("6.0.173", ListWithItem("LessonsTable", "LessonsTable", 41, QStringLiteral("<Code>5</Code>"))));
    ASSERT_EQ(Plan->Stundentafeln()->Count(), 1);
    EXPECT_EQ(Plan->Stundentafeln()->GetItem(0)->Unterrichtseinheit(), TZETUnterrichtseinheit::ueStunden);
    EXPECT_EQ(Plan->Stundentafeln()->GetItem(0)->Klassenstufe(), -1);
}

TEST_F(uPlandaten_Stundentafeln, AnEntryWritesReoccurOnlyWhenFalse)
{
    auto* curriculum = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("5"));
    auto* weekly = Add<TZETStundentafelEintrag>(curriculum->Eintraege());
    auto* once = Add<TZETStundentafelEintrag>(curriculum->Eintraege());
    // The weekly entry keeps its defaults, so neither Reoccur nor ValueFactor may appear for it.
    // The other entry leaves the default and has to be written as 0, because a reader takes a
    // missing element as true.
    once->SetReoccur(false);
    const auto document = SavedXml();
    EXPECT_FALSE(ObjectXml(*document, weekly)->Has(QStringLiteral("Reoccur")));
    EXPECT_FALSE(ObjectXml(*document, weekly)->Has(QStringLiteral("ValueFactor")));
    EXPECT_EQ(ObjectXml(*document, once)->TextOf(QStringLiteral("Reoccur")), QStringLiteral("0"));
}

TEST_F(uPlandaten_Stundentafeln, WholeClassIsReadOnlyFromOlderFormats)
{
    struct TCase
    {
        const char* Format;
        const char* Elements;
        const char* Gruppe;
    };
    // The limit lies between 6.0.100 and 6.0.101. At 6.0.100 a WholeClass of 0 turns the group
    // into "G", whether the file has a group X or none, and a 1 leaves X alone. From 6.0.101 on
    // the element has no effect, so X stays X and a missing group stays empty.
    const TCase cases[] = {
        {"6.0.100", "<Group>X</Group><WholeClass>0</WholeClass>", "G"},
        {"6.0.100", "<WholeClass>0</WholeClass>", "G"},
        {"6.0.100", "<Group>X</Group><WholeClass>1</WholeClass>", "X"},
        {"6.0.100", "<Group>X</Group>", "X"},
        {"6.0.101", "<Group>X</Group><WholeClass>0</WholeClass>", "X"},
        {"6.0.173", "<WholeClass>0</WholeClass>", ""},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + c.Elements);
        const QString entries =
            QStringLiteral("<Code>5</Code><Entries><Items><Item Class=\"LessonsTableEntry\" "
                           "ID=\"{00000000-0000-0000-0000-000000000042}\">%1</Item></Items></Entries>")
                .arg(QString::fromLatin1(c.Elements));
        // The same Plan is loaded for each row, and the counts of 1 hold only because a load drops
        // what the previous row left.
        Load(Plan.get(), PlanDocument(c.Format, ListWithItem("LessonsTable", "LessonsTable", 41, entries)));
        ASSERT_EQ(Plan->Stundentafeln()->Count(), 1);
        ASSERT_EQ(Plan->Stundentafeln()->GetItem(0)->Eintraege()->Count(), 1);
        EXPECT_EQ(Plan->Stundentafeln()->GetItem(0)->Eintraege()->GetItem(0)->Gruppe(), QString::fromLatin1(c.Gruppe));
    }
    // "WholeClass" is never written.
    const QByteArray saved = Save(Plan.get());
    // Plan still holds the last row, whose document did contain the element, so this also covers a
    // plan that was read from such a file.
    EXPECT_FALSE(saved.contains("WholeClass"));
}

TEST_F(uPlandaten_Stundentafeln, CurriculaSurviveBothStoredForms)
{
    // Team, period and subject are each the sole object in their list, so index 0 in the copy's
    // lists identifies them below.
    auto* group = Add<TZETTeam>(Plan->Teams(), QStringLiteral("T"));
    auto* period = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("HJ1"));
    auto* math = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* curriculum = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("5"));
    curriculum->SetKlassenstufe(5);
    curriculum->SetTeam(group);
    curriculum->SetPeriode(period);
    curriculum->SetUnterrichtseinheit(TZETUnterrichtseinheit::ueMinuten);
    auto* entry = Add<TZETStundentafelEintrag>(curriculum->Eintraege());
    entry->SetBemerkung(QStringLiteral("Förderung"));
    entry->SetFach(math);
    entry->SetGruppe(QStringLiteral("A"));
    entry->SetKursanzahl(2);
    entry->SetMaxSollStdAnzahl(5);
    entry->SetMinSollStdAnzahl(3);
    entry->SetDoppelstundenMin(1);
    entry->SetDoppelstundenMax(2);
    entry->SetReoccur(false);
    // The fractions used here, such as 0.5, 4.5 and 0.75, are exact in binary floating point. That
    // is why plain equality is enough after the trip through text; a value like 0.1 would need
    // more care.
    entry->SetSollDifferenz(0.5f);
    entry->SetSollStdAnzahl(4);
    entry->SetStufenSoll(16);
    entry->SetStufe1Soll(4);
    entry->SetStufe2Soll(4.5f);
    entry->SetStufe3Soll(3.5f);
    entry->SetStufe4Soll(4);
    entry->SetTermine(QStringLiteral("Mo 1"));
    entry->SetWertfaktor(0.75f);

    for (TForm form : {TForm::Xml, TForm::Bin}) {
        SCOPED_TRACE(FormName(form));
        // The copy is owned by this pointer, so everything read from it ends with the loop pass.
        TMarletDataPtr<TZETPlan> copy = RoundTrip(form);
        ASSERT_EQ(copy->Stundentafeln()->Count(), 1);
        TZETStundentafel* read = copy->Stundentafeln()->GetItem(0);
        EXPECT_EQ(read->Klassenstufe(), 5);
        // References are compared by address with the copy's own objects. A reference that still
        // led into Plan, or was left null, would fail here although the codes looked right.
        EXPECT_EQ(read->Team(), copy->Teams()->GetItem(0));
        EXPECT_EQ(read->Periode(), copy->Perioden()->GetItem(0));
        EXPECT_EQ(read->Unterrichtseinheit(), TZETUnterrichtseinheit::ueMinuten);
        ASSERT_EQ(read->Eintraege()->Count(), 1);
        TZETStundentafelEintrag* readEntry = read->Eintraege()->GetItem(0);
        // The remark holds an umlaut, so this line also checks the text encoding of both forms.
        EXPECT_EQ(readEntry->Bemerkung(), entry->Bemerkung());
        EXPECT_EQ(readEntry->Fach(), copy->Faecher()->GetItem(0));
        EXPECT_EQ(readEntry->Gruppe(), QStringLiteral("A"));
        EXPECT_EQ(readEntry->Kursanzahl(), 2);
        EXPECT_EQ(readEntry->MaxSollStdAnzahl(), 5);
        EXPECT_EQ(readEntry->MinSollStdAnzahl(), 3);
        EXPECT_EQ(readEntry->DoppelstundenMin(), 1);
        EXPECT_EQ(readEntry->DoppelstundenMax(), 2);
        EXPECT_FALSE(readEntry->Reoccur());
        EXPECT_EQ(readEntry->SollDifferenz(), 0.5f);
        EXPECT_EQ(readEntry->SollStdAnzahl(), 4);
        EXPECT_EQ(readEntry->StufenSoll(), 16);
        EXPECT_EQ(readEntry->Stufe1Soll(), 4);
        EXPECT_EQ(readEntry->Stufe2Soll(), 4.5f);
        EXPECT_EQ(readEntry->Stufe3Soll(), 3.5f);
        EXPECT_EQ(readEntry->Stufe4Soll(), 4);
        EXPECT_EQ(readEntry->Termine(), QStringLiteral("Mo 1"));
        EXPECT_EQ(readEntry->Wertfaktor(), 0.75f);
    }
}

TEST_F(uPlandaten_Stundentafeln, AssignCopiesTheEntriesAsNewObjects)
{
    auto* math = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* source = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("5"));
    Add<TZETStundentafelEintrag>(source->Eintraege())->SetFach(math);
    source->SetKlassenstufe(7);
    auto* target = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("6"));
    // Assign overwrites the code as well: the target changes from "6" to "5", and the plan then
    // has two curricula with the same code.
    target->Assign(source);
    EXPECT_EQ(target->Kuerzel(), QStringLiteral("5"));
    EXPECT_EQ(target->Klassenstufe(), 7);
    ASSERT_EQ(target->Eintraege()->Count(), 1);
    // The entry is a new object, but the subject it refers to is shared, so changing the copied
    // entry leaves the source's entry alone.
    EXPECT_NE(target->Eintraege()->GetItem(0), source->Eintraege()->GetItem(0));
    EXPECT_EQ(target->Eintraege()->GetItem(0)->Fach(), math);
}

TEST_F(uPlandaten_Stundentafeln, FreeingACurriculumClearsItFromItsClasses)
{
    auto* curriculum = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("5"));
    auto* other = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("6"));
    auto* first = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* second = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5b"));
    auto* third = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("6a"));
    first->SetStundentafel(curriculum);
    second->SetStundentafel(curriculum);
    third->SetStundentafel(other);
    // Two of the three classes refer to the curriculum that goes, and their references must become
    // null, since they would otherwise point to a freed object. The third class shows that
    // references to other curricula are left as they are.
    Plan->Stundentafeln()->Remove(curriculum);
    EXPECT_EQ(first->Stundentafel(), nullptr);
    EXPECT_EQ(second->Stundentafel(), nullptr);
    EXPECT_EQ(third->Stundentafel(), other);
}

TEST_F(uPlandaten_Stundentafeln, DisplayNames)
{
    auto* curriculum = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("5"));
    auto* entry = Add<TZETStundentafelEintrag>(curriculum->Eintraege());
    // An entry has no name of its own: it shows the code of its subject, and "Unbenannt" as long
    // as no subject is set.
    EXPECT_EQ(curriculum->DisplayName(), QStringLiteral("Stundentafel \"5\""));
    EXPECT_EQ(entry->DisplayName(), QStringLiteral("Stundentafeleintrag \"Unbenannt\""));
    entry->SetFach(Add<TZETFach>(Plan->Faecher(), QStringLiteral("M")));
    EXPECT_EQ(entry->DisplayName(), QStringLiteral("Stundentafeleintrag \"M\""));

    // The combination belongs to no plan and is owned by this pointer, so its names must work
    // without one. The item has no subject yet and therefore gets the placeholder name.
    TMarletDataPtr<TZETFachkombination> combination(NewDataObject<TZETFachkombination>());
    combination->SetKuerzel(QStringLiteral("NW"));
    auto* item = NewDataObject<TZETFachkombinationEintrag>(combination->Faecher());
    combination->Faecher()->Add(item);
    EXPECT_EQ(combination->DisplayName(), QStringLiteral("Fachkombination \"NW\""));
    EXPECT_EQ(item->DisplayName(), QStringLiteral("Fachkombinationseintrag \"Unbenannt\""));
}
