/*
 * Checks lessons and the blocks that tie them together: storage in XML and binary, repairs for
 * older formats, values derived from periods, rooms, subjects and curricula, and the clean-up when
 * objects are freed. Lessons with the same block identity are linked in a ring through BlockNext,
 * and ExpectValidRings compares these rings with the identities found in the plan. Back-references
 * from teachers, rooms, classes and students to their lessons are the second shared state that the
 * tests keep an eye on. Documents of a chosen format are made as text, because saving a plan gives
 * just the current form.
 */
#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <set>
#include <type_traits>
#include <vector>

#include "foundation/MarletIO.h"
#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "tests/support/TestSupport.h"

namespace {

// Owns one fresh plan per test and offers static helpers that also work on a second plan, such as
// the copy in a round trip.
struct TLessonFixture : ::testing::Test
{
    TMarletDataPtr<TZETPlan> Plan{NewDataObject<TZETPlan>()};

    static QByteArray SaveXml(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToXMLStream(stream);
        return stream.ToByteArray();
    }
    // The stream stands at its end after writing, so it has to be set back to 0 before the plan
    // can read it.
    static void LoadXml(TZETPlan* APlan, const QByteArray& AnXml)
    {
        TMarletMemoryStream stream;
        stream.WriteBuffer(AnXml.constData(), AnXml.size());
        stream.SetPosition(0);
        APlan->LoadFromXMLStream(stream);
    }
    // Saves and loads through the same stream, again with the position reset in between. The
    // target gets its content from the bytes alone and shares no object with the source.
    static void CopyBinary(TZETPlan* ASource, TZETPlan* ATarget)
    {
        TMarletMemoryStream stream;
        ASource->SaveToBinStream(stream);
        stream.SetPosition(0);
        ATarget->LoadFromBinStream(stream);
    }
    // Creates the item with the list as owner and then adds it. The code is set for types derived
    // from TZETStammobjekt; for other types that branch is not compiled, so they need no
    // SetKuerzel and an ACode passed for them has no effect.
    template <class T, class L>
    T* Add(L* AList, const QString& ACode = QString())
    {
        T* item = NewDataObject<T>(AList);
        AList->Add(item);
        if constexpr (std::is_base_of_v<TZETStammobjekt, T>)
            item->SetKuerzel(ACode);
        return item;
    }
    // The identity is set after the lesson has joined the plan's list. Setting it is all the tests
    // do to bring a lesson into the ring of its identity; an empty one leaves it alone.
    TZETVeranstaltung* AddLesson(const QString& ABlockID = QString())
    {
        auto* lesson = Add<TZETVeranstaltung>(Plan->Veranstaltungen());
        lesson->SetBlockID(ABlockID);
        return lesson;
    }
    TZETTermin* AddAppointment(TZETVeranstaltung* ALesson) { return Add<TZETTermin>(ALesson->Termine()); }

    // Every lesson with a block identity that another lesson shares sits in
    // one ring with exactly those lessons; a lesson alone has no successor.
    void ExpectValidRings()
    {
        // Works out for each lesson, from the identities alone, which lessons must share its ring,
        // and then walks the real links and compares the two sets. Failures are reported as
        // expectations, so one broken ring does not hide the others.
        TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
        for (int32_t i = 0; i < lessons->Count(); ++i) {
            TZETVeranstaltung* lesson = lessons->GetItem(i);
            SCOPED_TRACE(lesson->BlockID().toStdString());
            std::set<TZETVeranstaltung*> expected;
            for (int32_t j = 0; j < lessons->Count(); ++j)
                if (!lesson->BlockID().isEmpty() && lessons->GetItem(j)->BlockID() == lesson->BlockID())
                    expected.insert(lessons->GetItem(j));
            // A lesson without an identity gets an empty set and one with a unique identity gets a
            // set of one, itself. Both must have no successor, so a ring of a single lesson
            // pointing at itself is an error.
            if (expected.size() < 2) {
                EXPECT_EQ(lesson->BlockNext(), nullptr);
                continue;
            }
            std::set<TZETVeranstaltung*> ring;
            TZETVeranstaltung* current = lesson;
            // The limit on the steps ends the walk when the links run in a circle that never meets
            // the starting lesson. A chain that breaks off leaves current null, and the check
            // after the loop reports both cases.
            for (int32_t steps = 0; steps <= lessons->Count() && current; ++steps) {
                ring.insert(current);
                current = current->BlockNext();
                if (current == lesson)
                    break;
            }
            EXPECT_EQ(current, lesson) << "the ring does not come back";
            // Sets are compared, so the order of the lessons within the ring is left open.
            EXPECT_EQ(ring, expected);
        }
    }
};

using uPlandaten_Veranstaltungen = TLessonFixture;

// A plan document of the given data format with one lesson whose
// attributes, group and course number are given, and one block.
QByteArray OldPlan(const char* AFormat, const char* AnAttributes, const char* ACourseNo)
{
    // The block refers to the class further down and has band 4, and the lesson has the group
    // "Kurs". The tests look at how the reader treats exactly these values in different formats.
    // The placeholders take the format, the attributes element and the course number element.
    QString xml = QStringLiteral(
        "\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
        "<Storage>\n"
        "  <DataformatRelease>%1</DataformatRelease>\n"
        "  <Blocks>\n"
        "    <Items>\n"
        "      <Item Class=\"Block\" ID=\"{00000000-0000-0000-0000-0000000000B1}\">\n"
        "        <Band>4</Band>\n"
        "        <Class Class=\"Class\" ID=\"{00000000-0000-0000-0000-000000000051}\" />\n"
        "        <Name>LK</Name>\n"
        "      </Item>\n"
        "    </Items>\n"
        "  </Blocks>\n"
        "  <Classes>\n"
        "    <Items>\n"
        "      <Item Class=\"Class\" ID=\"{00000000-0000-0000-0000-000000000051}\">\n"
        "        <Code>12</Code>\n"
        "      </Item>\n"
        "    </Items>\n"
        "  </Classes>\n"
        "  <Events>\n"
        "    <Items>\n"
        "      <Item Class=\"Event\" ID=\"{00000000-0000-0000-0000-000000000021}\">\n"
        "        <Group>Kurs</Group>\n"
        "        %2\n"
        "        %3\n"
        "      </Item>\n"
        "    </Items>\n"
        "  </Events>\n"
        "</Storage>\n");
    // An empty argument leaves the whole element out, which is not the same as writing it with 0.
    // The first character is read directly, so the arguments must not be null.
    const QString attributes = *AnAttributes
                                   ? QStringLiteral("<EventAttributes>%1</EventAttributes>").arg(QLatin1String(AnAttributes))
                                   : QString();
    const QString courseNo =
        *ACourseNo ? QStringLiteral("<CourseNo>%1</CourseNo>").arg(QLatin1String(ACourseNo)) : QString();
    // All three values go into one call of arg, which fills the placeholders in a single pass and
    // does not search inserted text for further ones.
    return xml.arg(QLatin1String(AFormat), attributes, courseNo).toUtf8();
}

} // namespace

// ---------------------------------------------------------------------------
// Stored form

TEST_F(uPlandaten_Veranstaltungen, ALessonWithAllItsElementsRoundTripsThroughXmlAndBinary)
{
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* other = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ABE"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* subject = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* student = Add<TZETSchueler>(Plan->Schueler(), QStringLiteral("S1"));
    auto* resource = Add<TZETRessource>(Plan->Ressourcen(), QStringLiteral("Beamer"));
    auto* period = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("P1"));
    auto* block = Add<TZETBlock>(Plan->Blockungen());
    block->SetName(QStringLiteral("B1"));
    // Both lessons have the identity B1, which is also the name of the block, so they form a ring
    // of two that has to survive both forms.
    TZETVeranstaltung* lesson = AddLesson(QStringLiteral("B1"));
    TZETVeranstaltung* partner = AddLesson(QStringLiteral("B1"));
    lesson->Klassen()->Add(klasse);
    lesson->Lehrer()->Add(teacher);
    lesson->Raeume()->Add(room);
    lesson->SetFach(subject);
    lesson->Schueler()->Add(student);
    lesson->Ressourcen()->Add(resource);
    lesson->SetBlock(block);
    lesson->SetBand(3);
    lesson->SetBlockIndex(2);
    lesson->SetDoppelstundenMin(1);
    lesson->SetDoppelstundenMax(2);
    lesson->SetReoccur(false);
    lesson->SetInfo(QStringLiteral("Leistungskurs"));
    lesson->Jahresverteilung()->Add(2);
    lesson->Jahresverteilung()->Add(3);
    lesson->SetPeriode(period);
    lesson->SetWochen(TZETWeeks{1, 3, 56});
    lesson->SetBemerkung(QStringLiteral("Bemerkung"));
    lesson->SetGruppe(QStringLiteral("A"));
    lesson->SetSchiene(5);
    lesson->SetAttribute(QStringLiteral("x"));
    lesson->SetKlassenfaktor(1.5f);
    lesson->SetLehrerfaktor(0.5f);
    lesson->SetEckStdPosition(TZETEckStdPosition::espEnde);
    lesson->SetKursNr(7);
    lesson->SetDifferenzierung(QStringLiteral("E"));
    // This single attribute is the 512 expected in the XML below.
    lesson->SetVeranstaltungsattribute(TZETVeranstaltungsattribute{TZETVeranstaltungsattribut::vmRaumAuto});
    lesson->SetVeranstaltungsNr(QStringLiteral("N1"));
    lesson->SetLink(QStringLiteral("https://example.org/kurs"));
    lesson->SetExtern(QStringLiteral("ext"));
    lesson->SetIntern(QStringLiteral("int"));
    lesson->SetMaxSchuelerAnzahl(30);
    lesson->SetMinSchuelerAnzahl(5);
    lesson->SetRaum(QStringLiteral("R1"));
    lesson->SetSchuelerAnzahl(20);
    lesson->SetMyFachfolge(4);
    lesson->SetTagesposition(TZETTagesposition::dpNachmittags);
    lesson->SetGueltigeTage(31);
    lesson->SetGueltigVon(46000);
    // The half is a time of day, so it would be lost if the date were stored as a whole number.
    lesson->SetGueltigBis(46300.5);
    lesson->SetProvider(9);
    lesson->SetCustomID(QStringLiteral("extern-1"));
    Add<TZETZeitpraeferenz>(lesson->Zeitpraeferenzen());
    Add<TZETRessourcenvorgabe>(lesson->Ressourcenvorgaben());
    // The second teacher belongs to the appointment and not to the lesson itself, which gives the
    // check at the end of the loop its meaning.
    TZETTermin* appointment = AddAppointment(lesson);
    appointment->Lehrer()->Add(other);
    AddAppointment(partner);
    // The block index set above changed the lesson's sort key after it was
    // added; a plan re-sorts its lists when it is read, so the source gets
    // the order that every copy will have.
    Plan->SortLists();

    const QByteArray xml = SaveXml(Plan.get());
    // Always written, whatever the value; default-valued elements never.
    EXPECT_TRUE(xml.contains("<Weeks>10100000000000000000000000000000000000000000000000000001</Weeks>"));
    EXPECT_TRUE(xml.contains("<BasicHourItem>3</BasicHourItem>"));
    EXPECT_TRUE(xml.contains("<DayPos>2</DayPos>"));
    EXPECT_TRUE(xml.contains("<Provider>9</Provider>"));
    EXPECT_TRUE(xml.contains("<EventAttributes>512</EventAttributes>"));
    EXPECT_TRUE(xml.contains("<WeeklyLessons>"));

    for (const char* form : {"xml", "binary"}) {
        SCOPED_TRACE(form);
        TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
        if (QByteArray(form) == "xml")
            LoadXml(copy.get(), xml);
        else
            CopyBinary(Plan.get(), copy.get());
        // The copy must save to the same bytes. That covers every element, while the checks below
        // make sure that references lead to the copy's own objects.
        EXPECT_EQ(SaveXml(copy.get()), xml);

        // The lesson is looked up by its ID because its place in the list depends on sorting. Find
        // returns a more general type, hence the cast.
        TZETVeranstaltung* read = dynamic_cast<TZETVeranstaltung*>(copy->Veranstaltungen()->Find(lesson->ID()));
        ASSERT_NE(read, nullptr);
        EXPECT_EQ(read->Fach(), copy->Faecher()->GetItem(0));
        EXPECT_EQ(read->Klassen()->GetItem(0), copy->Klassen()->GetItem(0));
        EXPECT_EQ(read->Schueler()->GetItem(0), copy->Schueler()->GetItem(0));
        EXPECT_EQ(read->Block(), copy->Blockungen()->GetItem(0));
        EXPECT_EQ(read->BlockID(), QStringLiteral("B1"));
        EXPECT_NE(read->BlockNext(), nullptr);
        // Two steps lead back to the start, so the ring has exactly two members.
        EXPECT_EQ(read->BlockNext()->BlockNext(), read);
        EXPECT_EQ(read->Wochen(), (TZETWeeks{1, 3, 56}));
        EXPECT_EQ(read->Jahresverteilung()->Count(), 2);
        EXPECT_EQ(read->Jahresverteilung()->GetValue(1), 3);
        EXPECT_FLOAT_EQ(read->Klassenfaktor(), 1.5f);
        EXPECT_FLOAT_EQ(read->Lehrerfaktor(), 0.5f);
        EXPECT_EQ(read->KursNr(), 7);
        EXPECT_EQ(read->Provider(), 9);
        EXPECT_EQ(read->CustomID(), QStringLiteral("extern-1"));
        EXPECT_DOUBLE_EQ(read->GueltigBis(), 46300.5);
        ASSERT_EQ(read->Termine()->Count(), 1);
        EXPECT_EQ(read->Termine()->GetItem(0)->Veranstaltung(), read);
        // The back-references come back with the plan objects.
        TZETLehrer* readOther = copy->Lehrer()->GetItem(1);
        // This teacher is known from the appointment alone, so the back-reference to the lesson
        // must be rebuilt from the appointments as well as from the lesson's own teachers.
        EXPECT_TRUE(readOther->Veranstaltungen()->Contains(read));
        EXPECT_TRUE(copy->Lehrer()->GetItem(0)->Veranstaltungen()->Contains(read));
    }
}

TEST_F(uPlandaten_Veranstaltungen, AttributesOfANewLessonAreWrittenAndEmptyOnesReadBackEmpty)
{
    struct TCase
    {
        uint16_t Bits;
        bool Written;
    };
    for (const TCase& c : {TCase{1030, true}, TCase{0, false}, TCase{2, true}}) {
        SCOPED_TRACE(c.Bits);
        // Starting each row with an empty plan makes the lesson at index 0 of the copy the one
        // created here.
        Plan->Clear();
        TZETVeranstaltung* lesson = AddLesson();
        // A new lesson starts with 1030, which is 1024 + 4 + 2, so three attributes are set by
        // default.
        EXPECT_EQ(lesson->Veranstaltungsattribute().Bits(), 1030);
        lesson->SetVeranstaltungsattribute(TZETVeranstaltungsattribute::FromBits(c.Bits));
        const QByteArray xml = SaveXml(Plan.get());
        // The value 0 is expressed by leaving the element out. A reader must therefore take a
        // missing element as 0 and not keep the 1030 of a new lesson, which the last check of the
        // loop confirms.
        EXPECT_EQ(xml.contains("<EventAttributes>"), c.Written);
        TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
        LoadXml(copy.get(), xml);
        EXPECT_EQ(copy->Veranstaltungen()->GetItem(0)->Veranstaltungsattribute().Bits(), c.Bits);
    }
}

TEST_F(uPlandaten_Veranstaltungen, OlderFilesRepairGroupAndCourseNumberByTheirFormat)
{
    struct TCase
    {
        const char* Format;
        const char* Attributes;
        const char* CourseNo;
        const char* Group;
        int32_t KursNr;
    };
    // The rows stand on both sides of two limits. The group is changed at 6.0.100 and no longer at
    // 6.0.101. A course number of -1 becomes 0 up to 6.0.164 and stays -1 from 6.0.165 on. The
    // last row shows that at 6.0.164 another number, 3, is left alone.
    const std::vector<TCase> cases = {
        {"6.0.100", "", "", "G", 0},            // without vmRaumAuto the group becomes "G"
        {"6.0.100", "512", "", "Kurs", 0},      // with vmRaumAuto it stays
        {"6.0.101", "", "", "Kurs", 0},
        {"6.0.122", "", "-1", "Kurs", 0},
        {"6.0.164", "", "-1", "Kurs", 0},
        {"6.0.165", "", "-1", "Kurs", -1},
        {"6.0.173", "", "-1", "Kurs", -1},
        {"6.0.164", "", "3", "Kurs", 3},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(std::string(c.Format) + " " + c.Attributes + " " + c.CourseNo);
        LoadXml(Plan.get(), OldPlan(c.Format, c.Attributes, c.CourseNo));
        ASSERT_EQ(Plan->Veranstaltungen()->Count(), 1);
        TZETVeranstaltung* lesson = Plan->Veranstaltungen()->GetItem(0);
        EXPECT_EQ(lesson->Gruppe(), QString::fromLatin1(c.Group));
        EXPECT_EQ(lesson->KursNr(), c.KursNr);
    }
}

TEST_F(uPlandaten_Veranstaltungen, AReferenceToAnObjectOfAnotherClassFailsTheReadAndKeepsThePlan)
{
    // The plan is filled first, so there is something that the failed load could damage.
    LoadXml(Plan.get(), OldPlan("6.0.173", "", "4"));
    const QByteArray before = SaveXml(Plan.get());
    // The lesson's successor in its block ring names the class.
    QByteArray bad = OldPlan("6.0.173", "", "4");
    // The ID does exist in the document, but it belongs to a class where a lesson is required. The
    // reader must therefore check the type of the object and not just whether the ID can be found.
    bad.replace("<Group>Kurs</Group>",
                "<Group>Kurs</Group><BlockNext Class=\"Class\" ID=\"{00000000-0000-0000-0000-000000000051}\" />");
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("Falsch.tesmar")));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bad);
    // Closing writes out the buffered bytes; the plan opens the file under its name right after
    // this.
    file.close();
    try {
        Plan->LoadFromFile(file.fileName());
        ADD_FAILURE() << "loaded";
    } catch (const EMarletException& e) {
        EXPECT_FALSE(e.Message().isEmpty());
    }
    // Equal bytes before and after mean that the failed load left neither half-read objects nor an
    // emptied plan behind.
    EXPECT_EQ(SaveXml(Plan.get()), before);
}

TEST_F(uPlandaten_Veranstaltungen, BlocksOfOldFilesKeepClassAndCourseTypeUntilWritten)
{
    LoadXml(Plan.get(), OldPlan("6.0.120", "", ""));
    ASSERT_EQ(Plan->Blockungen()->Count(), 1);
    TZETBlock* block = Plan->Blockungen()->GetItem(0);
    // At 6.0.120 the reader still takes the class from the block. The band of 4 in the file does
    // not survive: the repair gives this block number 1.
    EXPECT_EQ(block->Klasse(), Plan->Klassen()->GetItem(0));
    // The repairs number the course types as bands.
    EXPECT_EQ(block->Band(), 1);
    const QByteArray xml = SaveXml(Plan.get());
    // The search is limited to the text between the block tags, because elements starting with
    // "<Class" are normal elsewhere in the document.
    const QByteArray blocks = xml.mid(xml.indexOf("<Blocks>"), xml.indexOf("</Blocks>") - xml.indexOf("<Blocks>"));
    EXPECT_TRUE(blocks.contains("<Band>1</Band>"));
    EXPECT_FALSE(blocks.contains("<Class"));
    EXPECT_FALSE(blocks.contains("<LessonType"));

    // A current file's block element "Class" is not read at all.
    LoadXml(Plan.get(), OldPlan("6.0.150", "", ""));
    // At 6.0.150 it is the other way round: the class is ignored and the band of 4 is taken from
    // the file as it is.
    EXPECT_EQ(Plan->Blockungen()->GetItem(0)->Klasse(), nullptr);
    EXPECT_EQ(Plan->Blockungen()->GetItem(0)->Band(), 4);
}

TEST_F(uPlandaten_Veranstaltungen, BlocksAndBlockInfosRoundTripAndFindByExactName)
{
    auto* block = Add<TZETBlock>(Plan->Blockungen());
    block->SetName(QStringLiteral("LK"));
    block->SetStufe(11);
    block->SetMaxStdAnzahl(5);
    block->SetMinStdAnzahl(2);
    block->SetIntern(3);
    block->SetIgnore(true);
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("11"));
    auto* info = Add<TZETBlockInfo>(klasse->BlockInfos());
    info->SetStd(3);
    info->SetStdAnzahl(2);
    EXPECT_EQ(info->DisplayName(), QStringLiteral("Blockinformation für Stunde 3 (Stundenanzahl: 2)"));

    const QByteArray xml = SaveXml(Plan.get());
    // The band was never set and is still written, so a 0 in the file is a real value and not a
    // gap.
    EXPECT_TRUE(xml.contains("<Band>0</Band>"));
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    LoadXml(copy.get(), xml);
    EXPECT_EQ(SaveXml(copy.get()), xml);
    TZETBlock* read = copy->Blockungen()->FindBlock(QStringLiteral("LK"));
    ASSERT_NE(read, nullptr);
    EXPECT_EQ(read->Stufe(), 11);
    EXPECT_TRUE(read->Ignore());
    // The name is compared with case, so "lk" must not find "LK".
    EXPECT_EQ(copy->Blockungen()->FindBlock(QStringLiteral("lk")), nullptr);

    // The copy stands outside any plan and is owned by this pointer, so Assign must not need a
    // list around the target.
    TMarletDataPtr<TZETBlock> assigned(NewDataObject<TZETBlock>());
    assigned->Assign(block);
    EXPECT_EQ(assigned->Name(), QStringLiteral("LK"));
    EXPECT_EQ(assigned->MaxStdAnzahl(), 5);
}

// ---------------------------------------------------------------------------
// Derived values

TEST_F(uPlandaten_Veranstaltungen, WeeksAndFactorsFollowThePeriodAndTheAttributes)
{
    auto* period = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("P"));
    period->SetWochen(TZETWeeks{2, 4});
    period->SetFaktor(2.0f);
    TZETVeranstaltung* lesson = AddLesson();
    // Without weeks and period: weeks 1 to 56.
    for (TZETWeek week = 0; week <= 63; ++week)
        EXPECT_EQ(lesson->Weeks().Contains(week), week >= 1 && week <= 56) << week;

    // The lesson's own factors, 1.5 and 0.5, differ from each other and from the period's 2.0, so
    // each result below tells where it came from.
    lesson->SetKlassenfaktor(1.5f);
    lesson->SetLehrerfaktor(0.5f);
    struct TCase
    {
        uint16_t Attributes;
        bool WithPeriod;
        float Klassenfaktor;
        float Lehrerfaktor;
    };
    // The two attributes are given as bits, the values 2 and 4, so the rows can combine them
    // freely.
    const uint16_t automatic = 1u << 1;
    const uint16_t same = 1u << 2;
    // The automatic attribute takes the class factor from the period, 2.0, and falls back to the
    // own 1.5 when there is none. The second attribute makes the teacher factor follow the
    // effective class factor: 1.5 without the automatic one and 2.0 with it. Without the second
    // attribute the teacher factor stays at 0.5.
    for (const TCase& c : {TCase{0, false, 1.5f, 0.5f}, TCase{automatic, false, 1.5f, 0.5f},
                           TCase{automatic, true, 2.0f, 0.5f}, TCase{same, true, 1.5f, 1.5f},
                           TCase{uint16_t(automatic | same), true, 2.0f, 2.0f}}) {
        SCOPED_TRACE(std::to_string(c.Attributes) + (c.WithPeriod ? " with period" : ""));
        lesson->SetVeranstaltungsattribute(TZETVeranstaltungsattribute::FromBits(c.Attributes));
        // The lesson is reused, so rows without a period have to clear the one that an earlier row
        // may have set.
        lesson->SetPeriode(c.WithPeriod ? period : nullptr);
        EXPECT_FLOAT_EQ(lesson->Klassenfaktor(), c.Klassenfaktor);
        EXPECT_FLOAT_EQ(lesson->Lehrerfaktor(), c.Lehrerfaktor);
    }

    // Setting a period copies its weeks; clearing it keeps them.
    lesson->SetPeriode(nullptr);
    // Week 9 is there to be overwritten: setting the period replaces it with a copy of weeks 2 and
    // 4.
    lesson->SetWochen(TZETWeeks{9});
    lesson->SetPeriode(period);
    EXPECT_EQ(lesson->Wochen(), (TZETWeeks{2, 4}));
    period->SetWochen(TZETWeeks{7});
    // While a period is set, Weeks() asks it directly and sees its change to week 7. The lesson's
    // own copy was made earlier and still holds 2 and 4, which come to light once the period is
    // cleared.
    EXPECT_EQ(lesson->Weeks(), (TZETWeeks{7}));
    lesson->SetPeriode(nullptr);
    EXPECT_EQ(lesson->Weeks(), (TZETWeeks{2, 4}));
}

TEST_F(uPlandaten_Veranstaltungen, SubjectOrderFallsBackToTheSubjects)
{
    auto* subject = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    subject->SetFachfolge(8);
    TZETVeranstaltung* lesson = AddLesson();
    // Neither the lesson nor a subject supplies a value, so the result is 0. Later the subject's 8
    // is used until the lesson gets its own 3, which wins.
    EXPECT_EQ(lesson->Fachfolge(), 0);
    lesson->SetFach(subject);
    EXPECT_EQ(lesson->Fachfolge(), 8);
    lesson->SetMyFachfolge(3);
    EXPECT_EQ(lesson->Fachfolge(), 3);
}

TEST_F(uPlandaten_Veranstaltungen, LessonsSortByBlockIndexThenClassAndCourseText)
{
    auto* a = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* b = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5b"));
    auto* math = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* german = Add<TZETFach>(Plan->Faecher(), QStringLiteral("D"));
    struct TLesson
    {
        int32_t BlockIndex;
        TZETKlasse* Klasse;
        TZETFach* Fach;
        int32_t KursNr;
    };
    struct TCase
    {
        const char* What;
        TLesson First;
        TLesson Second;
        int Sign;
    };
    // The rows go through the sort keys in order of rank. Index 1 with class 5b comes before index
    // 2 with 5a. At the same index 5a comes before 5b, although its subject M would come after D.
    // Within one class D comes before M, and M2 comes after M1.
    const std::vector<TCase> cases = {
        {"lower block index first whatever the classes", {1, b, math, 0}, {2, a, math, 0}, -1},
        {"same index: class text", {0, a, math, 0}, {0, b, german, 0}, -1},
        {"same class: course label", {0, a, german, 0}, {0, a, math, 0}, -1},
        {"course number after the subject code", {0, a, math, 2}, {0, a, math, 1}, 1},
        {"equal texts", {3, a, math, 1}, {3, a, math, 1}, 0},
    };
    // The lesson is added first and gets its sort keys afterwards, so the plan's list need not be
    // in order while the rows run.
    auto make = [&](const TLesson& ALesson) {
        TZETVeranstaltung* lesson = AddLesson();
        lesson->SetBlockIndex(ALesson.BlockIndex);
        lesson->Klassen()->Add(ALesson.Klasse);
        lesson->SetFach(ALesson.Fach);
        lesson->SetKursNr(ALesson.KursNr);
        return lesson;
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        TZETVeranstaltung* first = make(c.First);
        TZETVeranstaltung* second = make(c.Second);
        const int32_t result = TZETVeranstaltungsliste::CompareItems(first, second);
        // Reduces the result to -1, 0 or 1, because just the sign of a comparison matters and not
        // its size. The swapped call below must give the opposite sign, which a sort relies on.
        EXPECT_EQ((result > 0) - (result < 0), c.Sign);
        const int32_t reverse = TZETVeranstaltungsliste::CompareItems(second, first);
        EXPECT_EQ((reverse > 0) - (reverse < 0), -c.Sign);
    }
    // The same texts make the display name.
    TZETVeranstaltung* shown = make({0, a, math, 2});
    shown->SetExtern(QStringLiteral("e"));
    // The name joins the class text with the subject code, the course number and the external
    // text: 5a, then M, 2 and e.
    EXPECT_EQ(shown->DisplayName(), QStringLiteral("Veranstaltung: 5a, M2e"));

    // Sorted, the plan's list has that order.
    TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    // The list holds the lessons of all rows by now. Comparing neighbours is enough to prove the
    // order of the whole list.
    lessons->Sort();
    for (int32_t i = 1; i < lessons->Count(); ++i)
        EXPECT_LE(TZETVeranstaltungsliste::CompareItems(lessons->GetItem(i - 1), lessons->GetItem(i)), 0);
}

TEST_F(uPlandaten_Veranstaltungen, DefaultRoomFollowsTheRoomTextAndSurvivesAFreedRoom)
{
    // The code contains a space and the text looked up later is "R1", so this room is found only
    // if spaces are ignored in the comparison.
    auto* r1 = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R 1"));
    auto* r2 = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R2"));
    TZETVeranstaltung* lesson = AddLesson();
    EXPECT_EQ(lesson->DefaultRoom(), nullptr);
    lesson->Raeume()->Add(r2);
    // Without a room text, the room in the lesson's own list is used.
    EXPECT_EQ(lesson->DefaultRoom(), r2);
    lesson->SetRaum(QStringLiteral("R1"));
    EXPECT_EQ(lesson->DefaultRoom(), r1);
    lesson->SetRaum(QStringLiteral("r1"));
    // Case does matter, so "r1" matches no room. The result is then null and not r2 from the
    // lesson's list: once a text is set, the list is no longer a fallback.
    EXPECT_EQ(lesson->DefaultRoom(), nullptr);
    lesson->SetRaum(QStringLiteral("/"));
    // A single slash means that the lesson needs no room, and it also switches off the search
    // through the list.
    EXPECT_TRUE(lesson->IgnoreRoom());
    EXPECT_EQ(lesson->DefaultRoom(), nullptr);

    // The cached room is freed: the lesson finds none instead of reading it.
    lesson->SetRaum(QStringLiteral("R2"));
    // This call looks up the room and leaves it cached, which sets up the removal below.
    EXPECT_EQ(lesson->DefaultRoom(), r2);
    // The lesson's own list is emptied first, so that the cached room is the one place left where
    // the lesson could still hold r2. The text stays "R2", and a new search must come back with
    // nothing.
    lesson->Raeume()->Clear();
    Plan->Raeume()->Remove(r2);
    EXPECT_EQ(lesson->DefaultRoom(), nullptr);
}

TEST_F(uPlandaten_Veranstaltungen, ClearingRoomsTeachersAndListsDropsTheirBackReferences)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* student = Add<TZETSchueler>(Plan->Schueler(), QStringLiteral("S"));
    TZETVeranstaltung* lesson = AddLesson();
    lesson->Lehrer()->Add(teacher);
    lesson->Raeume()->Add(room);
    lesson->Schueler()->Add(student);
    // Three ways of clearing are tested: one teacher, one room, and a whole list handed in from
    // the lesson itself. Each must update the object on the other side as well as the lesson.
    lesson->ClearTeacher(teacher);
    lesson->ClearRoom(room);
    lesson->Clear(lesson->Schueler());
    for (TZETPlanobjekt* object : std::vector<TZETPlanobjekt*>{teacher, room, student}) {
        SCOPED_TRACE(object->Kuerzel().toStdString());
        EXPECT_FALSE(object->Veranstaltungen()->Contains(lesson));
    }
    EXPECT_EQ(lesson->Lehrer()->Count() + lesson->Raeume()->Count() + lesson->Schueler()->Count(), 0);

    // The list setter moves the back-references with the content.
    auto* other = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ABE"));
    lesson->Lehrer()->Add(teacher);
    // This list stands on its own, outside any lesson, and stays the property of the test. The
    // setter gets a borrowed pointer and takes over the content.
    TMarletDataPtr<TZETLehrerliste> replacement(NewDataList<TZETLehrerliste>(nullptr, false));
    replacement->Add(other);
    lesson->SetLehrer(replacement.get());
    EXPECT_FALSE(teacher->Veranstaltungen()->Contains(lesson));
    EXPECT_TRUE(other->Veranstaltungen()->Contains(lesson));
}

TEST_F(uPlandaten_Veranstaltungen, BlockBandComesFromTheNamedBlock)
{
    auto* block = Add<TZETBlock>(Plan->Blockungen());
    block->SetName(QStringLiteral("LK"));
    block->SetBand(6);
    TZETVeranstaltung* lesson = AddLesson();
    lesson->SetBand(2);
    // Without a block identity the lesson's own band, 2, applies.
    EXPECT_EQ(lesson->GetBlockBand(), 2);
    lesson->SetBlockID(QStringLiteral("LK"));
    // The identity leads to the block by name, and that block's band 6 takes precedence. The own
    // band of 2 is kept and comes back at the end of the test.
    EXPECT_EQ(lesson->GetBlockBand(), 6);
    EXPECT_EQ(lesson->BlockBand(), 6);

    // Freeing the block clears the lessons' reference to it.
    lesson->SetBlock(block);
    // The lesson still has the identity "LK" afterwards, but no block has that name any more. The
    // reference has to become null, and the band falls back to the lesson's own.
    Plan->Blockungen()->Remove(block);
    EXPECT_EQ(lesson->Block(), nullptr);
    EXPECT_EQ(lesson->GetBlockBand(), 2);
}

TEST_F(uPlandaten_Veranstaltungen, AssignCopiesThroughTheSettersButNotTheIdentities)
{
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* period = Add<TZETPeriode>(Plan->Perioden(), QStringLiteral("P"));
    // With the automatic attribute set below, the source's effective class factor is this 3.0 and
    // not its own 1.0.
    period->SetFaktor(3.0f);
    TZETVeranstaltung* source = AddLesson(QStringLiteral("B"));
    source->Lehrer()->Add(teacher);
    source->SetPeriode(period);
    source->SetVeranstaltungsattribute(TZETVeranstaltungsattribute{TZETVeranstaltungsattribut::vmFaktorAutomBerechnen});
    source->SetKlassenfaktor(1.0f);
    source->SetCustomID(QStringLiteral("c"));
    source->SetGruppe(QStringLiteral("G1"));
    AddAppointment(source)->SetBemerkung(QStringLiteral("x"));

    TZETVeranstaltung* target = AddLesson();
    target->Assign(source);
    // The block identity is left out on purpose of the copy rules: with it, the target would count
    // as a member of the source's block. The external identity stays unique in the same way.
    EXPECT_TRUE(target->BlockID().isEmpty());
    EXPECT_TRUE(target->CustomID().isEmpty());
    EXPECT_EQ(target->Gruppe(), QStringLiteral("G1"));
    // The effective factor is copied as the own one.
    target->SetVeranstaltungsattribute(TZETVeranstaltungsattribute());
    // The attributes were cleared just above, so this is the target's own factor. A value of 3.0
    // proves that Assign read the source's effective factor; copying the plain field would give
    // 1.0.
    EXPECT_FLOAT_EQ(target->Klassenfaktor(), 3.0f);
    EXPECT_TRUE(teacher->Veranstaltungen()->Contains(target));
    ASSERT_EQ(target->Termine()->Count(), 1);
    // Appointments are copied as new objects that name the target as their lesson, while the
    // teacher is shared and gains a back-reference to the target.
    EXPECT_NE(target->Termine()->GetItem(0), source->Termine()->GetItem(0));
    EXPECT_EQ(target->Termine()->GetItem(0)->Veranstaltung(), target);
}

// ---------------------------------------------------------------------------
// Block rings

TEST_F(uPlandaten_Veranstaltungen, BlockRingsStayValidWhenLessonsJoinLeaveAndAreFreed)
{
    struct TCase
    {
        const char* What;
        // The step receives the vector by reference, so that it can replace a pointer whose lesson
        // it frees.
        std::function<void(std::vector<TZETVeranstaltung*>&)> Do;
        std::vector<int> RingOfFirst; // positions of the lessons in the first lesson's ring
    };
    // Every row starts with three lessons X in one ring. The positions refer to the vector as the
    // step leaves it. When the first lesson is freed, position 0 takes over the pointer from
    // position 2, so the walk can start at a living lesson, and the expected ring is 0 and 1
    // instead of 1 and 2.
    const std::vector<TCase> cases = {
        {"three lessons with one identity", [](auto&) {}, {0, 1, 2}},
        {"freeing the middle one of three leaves two",
         [this](auto& l) { Plan->Veranstaltungen()->Remove(l[1]); }, {0, 2}},
        {"freeing the first one of three leaves two",
         [this](auto& l) { Plan->Veranstaltungen()->Remove(l[0]); l[0] = l[2]; }, {0, 1}},
        {"freeing one of two leaves a lone lesson",
         [this](auto& l) {
             // Two removals in a row take the ring from three to two and then to one, where the
             // last link has to become null.
             Plan->Veranstaltungen()->Remove(l[2]);
             Plan->Veranstaltungen()->Remove(l[1]);
         },
         {0}},
        {"a lesson leaves by an empty identity", [](auto& l) { l[1]->SetBlockID(QString()); }, {0, 2}},
        {"a lesson moves to another ring", [](auto& l) { l[1]->SetBlockID(QStringLiteral("Y")); }, {0, 2}},
        {"the two others leave", [](auto& l) {
             l[1]->SetBlockID(QStringLiteral("Y"));
             l[2]->SetBlockID(QString());
         },
         {0}},
        {"a lesson taken out of the plan", [this](auto& l) {
             // Extract takes the lesson out without freeing it, so it can still be examined and
             // must be freed here. Its link has to be cut by then, since it no longer belongs to
             // the plan.
             TMarletDataObject* out = Plan->Veranstaltungen()->Extract(l[1]);
             EXPECT_EQ(static_cast<TZETVeranstaltung*>(out)->BlockNext(), nullptr);
             out->Free();
         },
         {0, 2}},
        {"renewing all rings", [this](auto&) { ErneuereBlockverkettung(Plan.get()); }, {0, 1, 2}},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.What);
        Plan->Clear();
        std::vector<TZETVeranstaltung*> lessons;
        for (int i = 0; i < 3; ++i)
            lessons.push_back(AddLesson(QStringLiteral("X")));
        // This lesson is alone at first and becomes the partner when a row moves another lesson to
        // Y. The one with Z must stay without a successor whatever the step does.
        TZETVeranstaltung* y = AddLesson(QStringLiteral("Y"));
        TZETVeranstaltung* loner = AddLesson(QStringLiteral("Z"));
        // The vector may hold pointers to freed lessons after this, so only the positions named in
        // the row may be read from it.
        c.Do(lessons);
        ExpectValidRings();
        std::set<TZETVeranstaltung*> expected;
        for (int position : c.RingOfFirst)
            expected.insert(lessons[size_t(position)]);
        // Walks from the first lesson until the links end or return to it. The walk also stops at
        // a lesson seen before, which keeps a wrongly closed ring from looping forever; the
        // comparison below then judges what was collected.
        std::set<TZETVeranstaltung*> ring{lessons[0]};
        for (TZETVeranstaltung* next = lessons[0]->BlockNext(); next && next != lessons[0]; next = next->BlockNext())
            if (!ring.insert(next).second)
                break;
        EXPECT_EQ(ring, expected);
        EXPECT_EQ(loner->BlockNext(), nullptr);
        (void)y;
    }
}

TEST_F(uPlandaten_Veranstaltungen, FilesOlderThanTheStoredRingsGetTheirRingsBuiltOnLoad)
{
    // Three lessons with the IDs 21 to 23 and the same identity, but with no stored successor.
    QString lessons;
    for (int i = 1; i <= 3; ++i)
        lessons += QStringLiteral("      <Item Class=\"Event\" ID=\"{00000000-0000-0000-0000-00000000002%1}\">"
                                  "<BlockID>X</BlockID></Item>\n")
                       .arg(i);
    const QString document = QStringLiteral("\xEF\xBB\xBF<?xml version=\"1.0\" encoding=\"utf-8\" standalone=\"yes\"?>\n"
                                            "<Storage>\n  <DataformatRelease>%1</DataformatRelease>\n"
                                            "  <Events>\n    <Items>\n%2    </Items>\n  </Events>\n</Storage>\n");
    // For the first two formats the reader has to build the ring of three from the identities. At
    // 6.0.150 the links in the file count as complete, so their absence is taken at its word.
    for (const char* format : {"6.0.80", "6.0.104", "6.0.150"}) {
        SCOPED_TRACE(format);
        LoadXml(Plan.get(), document.arg(QLatin1String(format), lessons).toUtf8());
        ASSERT_EQ(Plan->Veranstaltungen()->Count(), 3);
        if (QByteArray(format) == "6.0.150") {
            // A current file stores its rings; none stored, none made.
            for (int32_t i = 0; i < 3; ++i)
                EXPECT_EQ(Plan->Veranstaltungen()->GetItem(i)->BlockNext(), nullptr);
        } else {
            ExpectValidRings();
        }
    }
}

TEST_F(uPlandaten_Veranstaltungen, UnlinkingRepairsNoChainThatNeverComesBack)
{
    // A damaged chain a -> b -> (none): taking a out must not make b point
    // at itself.
    TZETVeranstaltung* a = AddLesson();
    TZETVeranstaltung* b = AddLesson();
    // The identity and the link are set separately here, because SetBlockID would link the two
    // lessons into a closed ring and the broken chain could not be set up.
    a->SetBlockIdent(QStringLiteral("X"));
    b->SetBlockIdent(QStringLiteral("X"));
    a->SetBlockNext(b);
    // Leaving a ring means finding the predecessor by following the links. Here the search runs
    // from a to b and ends, so there is none to redirect, and both lessons must finish without a
    // successor.
    a->SetBlockID(QString());
    EXPECT_EQ(a->BlockNext(), nullptr);
    EXPECT_EQ(b->BlockNext(), nullptr);
}

// ---------------------------------------------------------------------------
// Release

TEST_F(uPlandaten_Veranstaltungen, FreeingALessonRemovesEveryReferenceToIt)
{
    // The lesson is tied to as many kinds of objects as possible, so that one removal has to clean
    // up all of them.
    auto* teacher = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* student = Add<TZETSchueler>(Plan->Schueler(), QStringLiteral("S"));
    auto* subject = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    TZETVeranstaltung* lesson = AddLesson();
    lesson->Lehrer()->Add(teacher);
    lesson->Klassen()->Add(klasse);
    lesson->Schueler()->Add(student);
    lesson->SetFach(subject);
    // An appointment of the lesson holds the teacher as well.
    AddAppointment(lesson)->Lehrer()->Add(teacher);
    // A course choice and an absence refer to the lesson by a plain pointer. Both are records in
    // their own right and must outlive the lesson with an empty reference.
    auto* choice = Add<TZETKurswahl>(student->Kurswahlen());
    choice->SetKurs(lesson);
    auto* absence = Add<TZETKlassenfehlzeit>(Plan->Fehlzeiten());
    absence->SetKurs(lesson);
    // A calendar participant stands for the lesson itself, so it has to vanish from its entry and
    // not stay behind empty.
    auto* entry = Add<TZETKalendereintrag>(Plan->Kalender()->Eintraege());
    auto* member = Add<TZETTeilnehmer>(entry->Teilnehmer());
    member->SetDataObject(lesson);

    Plan->Veranstaltungen()->Remove(lesson);
    for (TZETPlanobjekt* object : std::vector<TZETPlanobjekt*>{teacher, klasse, student, subject}) {
        SCOPED_TRACE(object->Kuerzel().toStdString());
        // The teacher was linked twice, through the lesson and through its appointment, and still
        // must end with a count of 0.
        EXPECT_EQ(object->Veranstaltungen()->Count(), 0);
    }
    EXPECT_EQ(choice->Kurs(), nullptr);
    EXPECT_EQ(absence->Kurs(), nullptr);
    EXPECT_EQ(entry->Teilnehmer()->Count(), 0);
    EXPECT_EQ(Plan->Veranstaltungen()->Count(), 0);
}

TEST_F(uPlandaten_Veranstaltungen, ClearingThePlanFreesLessonsWithoutTheCleanUp)
{
    // A ring, an appointment and a course choice are set up, so the clearing meets links in
    // several directions at once.
    auto* student = Add<TZETSchueler>(Plan->Schueler(), QStringLiteral("S"));
    TZETVeranstaltung* lesson = AddLesson(QStringLiteral("X"));
    AddLesson(QStringLiteral("X"));
    AddAppointment(lesson);
    Add<TZETKurswahl>(student->Kurswahlen())->SetKurs(lesson);
    // Everything is freed here, including the student, so none of the pointers above may be used
    // afterwards. The test is also passed by getting through this call, in which objects may go
    // before those that refer to them.
    Plan->Clear();
    EXPECT_EQ(Plan->Veranstaltungen()->Count(), 0);
    EXPECT_EQ(Plan->Molecules()->Count(), 0);
}

TEST_F(uPlandaten_Veranstaltungen, CourseLabelsCategoriesAndCourseChoicesFollowTheLessonType)
{
    // Two of the three lesson types get a role in the settings, standard and first advanced type.
    // The third has none and serves as the neutral case.
    auto* standard = Add<TZETUnterrichtsart>(Plan->Verzeichnisse()->Unterrichtsarten());
    auto* advanced = Add<TZETUnterrichtsart>(Plan->Verzeichnisse()->Unterrichtsarten());
    auto* other = Add<TZETUnterrichtsart>(Plan->Verzeichnisse()->Unterrichtsarten());
    Plan->Einstellungen()->SetStandardUnterrichtsart(standard);
    Plan->Einstellungen()->SetLKUnterrichtsart1(advanced);
    auto* subject = Add<TZETFach>(Plan->Faecher(), QStringLiteral("Ma"));
    TZETVeranstaltung* lesson = AddLesson();
    lesson->SetFach(subject);
    lesson->SetKursNr(2);
    struct TCase
    {
        TZETUnterrichtsart* Art;
        const char* Label;
    };
    // The type decides the case of the subject code "Ma": the standard type makes it lower case
    // and the advanced type upper case, while no type or a neutral one leaves it as entered. The
    // course number 2 follows in each case.
    for (const TCase& c : {TCase{nullptr, "Ma2"}, TCase{standard, "ma2"}, TCase{advanced, "MA2"}, TCase{other, "Ma2"}}) {
        SCOPED_TRACE(c.Label);
        lesson->SetUnterrichtsart(c.Art);
        EXPECT_EQ(GetVeranstaltungsKursText(lesson), QString::fromLatin1(c.Label));
    }

    // The students' choices of the subject move from the old type to the new one.
    auto* student = Add<TZETSchueler>(Plan->Schueler(), QStringLiteral("S"));
    lesson->Schueler()->Add(student);
    auto* choice = Add<TZETKurswahl>(student->Kurswahlen());
    choice->SetFach(subject);
    // The last row of the loop left the lesson with this same type, so the choice matches the
    // lesson in both subject and type.
    choice->SetUnterrichtsart(other);
    auto* elsewhere = Add<TZETKurswahl>(student->Kurswahlen());
    elsewhere->SetFach(Add<TZETFach>(Plan->Faecher(), QStringLiteral("D")));
    elsewhere->SetUnterrichtsart(other);
    // The choice for the lesson's subject follows to the new type. The student's other choice has
    // the same old type but the subject D, and must not be touched.
    lesson->SetUnterrichtsart(standard);
    EXPECT_EQ(choice->Unterrichtsart(), standard);
    EXPECT_EQ(elsewhere->Unterrichtsart(), other);

    // The category comes from the first class's curriculum entry of the lesson.
    auto* own = Add<TZETVeranstaltungskategorie>(Plan->Verzeichnisse()->Veranstaltungskategorien());
    auto* fromCurriculum = Add<TZETVeranstaltungskategorie>(Plan->Verzeichnisse()->Veranstaltungskategorien());
    lesson->SetEigeneKategorie(own);
    // The lesson has no class yet, so there is no curriculum to ask and its own category applies.
    EXPECT_EQ(lesson->Kategorie(), own);
    auto* curriculum = Add<TZETStundentafel>(Plan->Stundentafeln(), QStringLiteral("ST"));
    auto* entry = Add<TZETStundentafelEintrag>(curriculum->Eintraege());
    entry->SetFach(subject);
    // Subject and lesson type of the entry agree with those of the lesson, and that is what ties
    // the entry to it.
    entry->SetUnterrichtsart(standard);
    entry->SetVeranstaltungskategorie(fromCurriculum);
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("11"));
    klasse->SetStundentafel(curriculum);
    lesson->Klassen()->Add(klasse);
    EXPECT_EQ(lesson->Kategorie(), fromCurriculum);
    // With another type the entry no longer fits the lesson, although the subject still does, and
    // the lesson's own category is used again. It was merely covered by the curriculum's and never
    // overwritten.
    entry->SetUnterrichtsart(other);
    EXPECT_EQ(lesson->Kategorie(), own);
}
