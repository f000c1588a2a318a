/*
 * Checks the change records of a plan: how older XML files are repaired on reading, what survives
 * saving and loading, how records are sorted, stamped, copied and freed, and how a log of edits
 * plays back onto another plan. Most tests build objects in the fixture's Plan or load them into
 * it, then compare a second plan with it by saved image and field by field. References between
 * objects, such as mirror changes, absences and duties, are the shared thread, as each has to
 * resolve inside the plan that holds it. The last test needs no plan and checks the date-time
 * comparison alone.
 */
#include <QTemporaryDir>

#include <functional>
#include <limits>
#include <vector>

#include "foundation/MarletDateTime.h"
#include "tests/plan/ChangesFixture.h"

namespace tuPlandaten_Aenderungen_ {

using namespace changestest;

namespace {

using S = TZETAenderungsStatus;
using M = TZETVertretungsmerkmal;

// All times built here lie in March 2026, so a test names just day, hour and minute. The result
// counts days as a double, which is why tests add 1 for a day and divide by 86400000 for a
// millisecond.
double At(int Day, int Hour, int Minute)
{
    return platform::EncodeDateTime(2026, 3, Day, Hour, Minute, 0, 0);
}

// The codes come in list order, so a comparison against a QStringList checks the order of the
// references as well as their presence. Each item is dereferenced, so the list must not hold null
// entries.
QStringList Codes(const TZETPlanobjektliste* AList)
{
    QStringList result;
    for (int32_t i = 0; i < AList->Count(); ++i)
        result << AList->GetItem(i)->Kuerzel();
    return result;
}

// Fixed IDs let the sorting test predict the outcome where the GUID text is the last key.
TMarletGuid Guid(const char* AText)
{
    return TMarletGuid::FromString(QString::fromLatin1(AText));
}

} // namespace

using uPlandaten_Aenderungen = TPlanFixture;

// ---------------------------------------------------------------------------
// The file form and its repairs by data format

TEST_F(uPlandaten_Aenderungen, ReadsEachDataFormatWithItsRepairs)
{
    struct TCase
    {
        const char* File;
        // Read tells the file itself (true) from its rewritten form.
        std::function<void(TZETAenderungsliste*, bool)> Check;
    };
    const std::vector<TCase> cases = {
        {"changes-6.0.50.tesmar",
         [](TZETAenderungsliste* L, bool Read) {
             auto* standIn = ByID<TZETVertretung>(L, "A1");
             // An ASSERT in this lambda leaves only the lambda, not the test. The loop below then
             // still writes the plan and reads it again, so one missing object can show up as two
             // failures.
             ASSERT_NE(standIn, nullptr);
             EXPECT_EQ(standIn->Aenderungsstatus(), S::aePublished);
             EXPECT_EQ(Codes(standIn->Neu()), (QStringList{"MUE", "R1"}));
             EXPECT_EQ(Codes(standIn->Fehlend()), QStringList{"5a"});
             // The old fields hold what the file had; they are not written.
             EXPECT_EQ(standIn->AlteFehlobjekte()->Count(), Read ? 1 : 0);
             // The old teacher is present only after reading the file itself. Its information has
             // already moved into the new lists, so the second pass, with Read false, expects null
             // here while all the other values stay the same.
             EXPECT_EQ(standIn->AlterLehrer() != nullptr, Read);
             EXPECT_EQ(standIn->Fehlstellengrund(), TZETFehlstellengrund::vaLehrerFehlzeit);
             EXPECT_TRUE(standIn->Fuellen());
             EXPECT_EQ(standIn->Vertretungsmerkmal(), M::vmLehrerRaumTausch);
             EXPECT_TRUE(standIn->TauschTerminLehrer());
             EXPECT_TRUE(standIn->TauschTerminRaum());

             auto* lesson = ByID<TZETZusatzunterricht>(L, "A2");
             ASSERT_NE(lesson, nullptr);
             EXPECT_EQ(lesson->Aenderungsstatus(), S::aeFinished);
             EXPECT_EQ(Codes(lesson->Original()), (QStringList{"ABE", "MUE", "5a", "R1", "Anna"}));
             // This compares pointers, not contents: for an additional lesson, Teilnehmer hands
             // out the very list that Original does. Adding through one is therefore visible
             // through the other.
             EXPECT_EQ(lesson->Teilnehmer(), lesson->Original());
             EXPECT_EQ(lesson->Neu()->Count(), 0);
             EXPECT_EQ(lesson->AlteLehrer()->Count(), Read ? 1 : 0);
             EXPECT_TRUE(lesson->Entfaellt());
             EXPECT_EQ(lesson->KursNr(), 3);

             auto* supervision = ByID<TZETAufsichtsVertretung>(L, "A3");
             ASSERT_NE(supervision, nullptr);
             EXPECT_EQ(Codes(supervision->Neu()), QStringList{"ABE"});
             EXPECT_EQ(supervision->Lehrer()->Kuerzel(), QStringLiteral("ABE"));
             EXPECT_EQ(supervision->AlterLehrer() != nullptr, Read);
             EXPECT_TRUE(supervision->Konflikt());
             // The supervision is stored later, in its area's list.
             ASSERT_NE(supervision->Aufsicht(), nullptr);
             ASSERT_NE(supervision->Aufsicht()->Aufsichtsbereich(), nullptr);
             EXPECT_EQ(supervision->Aufsicht()->Aufsichtsbereich()->Kuerzel(), QStringLiteral("Hof"));
             EXPECT_EQ(supervision->AlteAufsicht() != nullptr, Read);

             auto* roomChange = ByID<TZETRaumaenderung>(L, "A4");
             ASSERT_NE(roomChange, nullptr);
             ASSERT_NE(roomChange->Raum(), nullptr);
             EXPECT_EQ(roomChange->Raum()->Kuerzel(), QStringLiteral("R1"));
             EXPECT_TRUE(roomChange->Entfaellt());

             auto* message = ByID<TZETMitteilung>(L, "A5");
             ASSERT_NE(message, nullptr);
             EXPECT_EQ(message->Aenderungsstatus(), S::aeNotified);
             EXPECT_EQ(Codes(message->Neu()), (QStringList{"MUE", "ABE"}));
             EXPECT_TRUE(message->AlleKlassen());
             EXPECT_FALSE(message->AlleLehrer());
         }},
        {"changes-6.0.100.tesmar",
         [](TZETAenderungsliste* L, bool) {
             // The stored status and the NotPublic flag are separate values. B1 comes in with the
             // status aeNotPublic and the flag false, while C1 in the next file has the same
             // status with the flag true.
             auto* notPublic = ByID<TZETVertretung>(L, "B1");
             EXPECT_EQ(notPublic->Aenderungsstatus(), S::aeNotPublic);
             EXPECT_FALSE(notPublic->NotPublic());
             EXPECT_FALSE(notPublic->TauschTerminLehrer());
             EXPECT_TRUE(notPublic->TauschTerminRaum());
             EXPECT_EQ(notPublic->Vertretungsmerkmal(), M::vmRaumTausch);
             // The exchange feature does not settle the two exchange flags by itself. B2 has
             // vmLehrerRaumTausch with just the teacher flag set, whereas A1 above has the same
             // feature with both flags set.
             auto* flagOnly = ByID<TZETVertretung>(L, "B2");
             EXPECT_EQ(flagOnly->Aenderungsstatus(), S::aeFinished);
             EXPECT_EQ(flagOnly->Vertretungsmerkmal(), M::vmLehrerRaumTausch);
             EXPECT_TRUE(flagOnly->TauschTerminLehrer());
             EXPECT_FALSE(flagOnly->TauschTerminRaum());
             auto* teacherSwap = ByID<TZETVertretung>(L, "B3");
             EXPECT_TRUE(teacherSwap->TauschTerminLehrer());
             EXPECT_FALSE(teacherSwap->TauschTerminRaum());
         }},
        {"changes-6.0.130.tesmar",
         [](TZETAenderungsliste* L, bool) {
             auto* standIn = ByID<TZETVertretung>(L, "C1");
             EXPECT_EQ(standIn->Aenderungsstatus(), S::aeNotPublic);
             EXPECT_TRUE(standIn->NotPublic());
             EXPECT_FALSE(standIn->TauschTerminLehrer());
             EXPECT_FALSE(standIn->TauschTerminRaum());
             auto* lesson = ByID<TZETZusatzunterricht>(L, "C2");
             EXPECT_EQ(Codes(lesson->Original()), (QStringList{"5a", "MUE"}));
             EXPECT_EQ(lesson->Neu()->Count(), 0);
             EXPECT_EQ(lesson->AlteLehrer()->Count(), 0);
             // A lesson can come out of a file with -1 here, which differs from the 0 of a lesson
             // newly made in code. The setter cannot be used to get this value, since it raises
             // negative numbers to 0.
             EXPECT_EQ(lesson->KursNr(), -1);
         }},
        {"changes-without-format.tesmar",
         [](TZETAenderungsliste* L, bool) {
             auto* feature = ByID<TZETVertretung>(L, "D1");
             EXPECT_EQ(feature->Vertretungslehrermerkmal(), TZETVertretungslehrermerkmal::vlmZusaetzlich);
             EXPECT_EQ(feature->Vertretungsmerkmal(), M::vmAenderung);
             auto* teacher = ByID<TZETVertretung>(L, "D2");
             EXPECT_EQ(teacher->Vertretungsmerkmal(), M::vmAenderung);
             EXPECT_EQ(Codes(teacher->Neu()), QStringList{"MUE"});
         }},
        {"changes-6.0.173.tesmar",
         [](TZETAenderungsliste* L, bool) {
             auto* standIn = ByID<TZETVertretung>(L, "E1");
             EXPECT_EQ(standIn->Aenderungsstatus(), S::aeNotPublic);
             EXPECT_TRUE(standIn->NotPublic());
             EXPECT_FALSE(standIn->TauschTerminLehrer());
             // The old teacher element means nothing any more.
             EXPECT_EQ(standIn->Neu()->Count(), 0);
             EXPECT_EQ(standIn->AlterLehrer(), nullptr);
             auto* lesson = ByID<TZETZusatzunterricht>(L, "E2");
             // In this format the teacher stays in Neu and Original stays empty. In the two older
             // files above it is the other way round: the lesson's objects end up in Original and
             // Neu is empty.
             EXPECT_EQ(Codes(lesson->Neu()), QStringList{"MUE"});
             EXPECT_EQ(lesson->Original()->Count(), 0);
             EXPECT_EQ(lesson->KursNr(), 200);
             EXPECT_EQ(lesson->Aenderungsstatus(), S::aeOpen);
             auto* bare = ByID<TZETZusatzunterricht>(L, "E3");
             EXPECT_EQ(bare->KursNr(), -1);
             EXPECT_FALSE(bare->Entfaellt());
         }},
    };
    // Plan is reused for every file, but the rewritten form goes into a fresh plan. Nothing that
    // Plan still holds in memory can then pass for something that was read back from the written
    // text.
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.File);
        LoadXml(Plan.get(), Fixture(QString::fromLatin1(c.File)));
        c.Check(Plan->Aenderungen(), true);
        // Written in the current format without the old elements; read
        // again, nothing is repaired twice.
        const QByteArray written = SaveXml(Plan.get());
        // The third text spans a line break and its indentation, so it matches only the layout the
        // writer uses now. If that layout changes, this text has to follow it, or the check no
        // longer looks for anything that could occur.
        for (const char* old : {"<GapObjects>", "<Student>", "<Classes>\n          <Items>", "<Teacher Class=\"Teacher\""})
            EXPECT_FALSE(written.contains(old)) << old;
        TMarletDataPtr<TZETPlan> again(NewDataObject<TZETPlan>());
        LoadXml(again.get(), written);
        c.Check(again->Aenderungen(), false);
        // Saving the second plan must give the same bytes again, so one pass through the repairs
        // reaches a stable form. A repair that ran again on its own output would show up as a
        // difference here.
        EXPECT_EQ(SaveXml(again.get()), written);
    }
}

// Fills one change of each kind with values that mostly differ from their defaults, then saves,
// loads into an empty plan and saves again for each format. Byte equality proves that the two
// images agree. The field checks after it prove that the values are in the image at all, so a new
// stored field needs a setter call above and a check below.
TEST_F(uPlandaten_Aenderungen, EveryKindRoundTripsThroughXmlAndBinary)
{
    auto* mue = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* math = Add<TZETFach>(Plan->Faecher(), QStringLiteral("M"));
    auto* absence = Add<TZETLehrerfehlzeit>(Plan->Fehlzeiten());
    absence->SetAnrechenStd(1);

    auto* standIn = Add<TZETVertretung>(Plan->Aenderungen());
    standIn->SetStart(At(2, 8, 0));
    standIn->SetEnde(At(2, 8, 45));
    standIn->SetInformation(QStringLiteral("Info"));
    standIn->SetMitteilung(QStringLiteral("Bitte Buch mitbringen"));
    standIn->SetBemerkung(QStringLiteral("Notiz"));
    standIn->SetAenderungsstatus(S::aeClosed);
    standIn->SetNotPublic(true);
    standIn->SetVerrechneteStd(1.5f);
    standIn->Neu()->Add(mue);
    standIn->Fehlend()->Add(klasse);
    standIn->Original()->Add(room);
    standIn->SetNeuesFach(math);
    standIn->SetOriginalFach(math);
    standIn->SetFehlzeit(absence);
    standIn->SetFehlstellengrund(TZETFehlstellengrund::vaPruefung);
    standIn->SetFuellen(true);
    standIn->SetKonflikt(true);
    standIn->SetNeuesTerminDatum(At(3, 10, 0));
    standIn->SetTauschTerminLehrer(true);
    standIn->SetTauschTerminRaum(true);
    standIn->SetVerrechnungsart(TZETVerrechnungsart::vaVertretungsstunde);
    standIn->SetVertretungslehrermerkmal(TZETVertretungslehrermerkmal::vlmMehrfach);
    standIn->SetVertretungsmerkmal(M::vmKlasseFehlt);
    auto* supervision = Add<TZETAufsichtsVertretung>(Plan->Aenderungen());
    supervision->SetKonflikt(true);
    supervision->SetKeineVertretung(true);
    supervision->SetSpiegelAenderung(standIn);
    // The supervision is stored after the changes, in its area.
    auto* area = Add<TZETAufsichtsbereich>(Plan->Aufsichtsbereiche(), QStringLiteral("Hof"));
    auto* duty = Add<TZETAufsicht>(area->Aufsichten());
    // A duty goes in through SetATermin, the same setter that takes an ordinary appointment for a
    // substitution, and is read back through Aufsicht.
    supervision->SetATermin(duty);
    auto* roomChange = Add<TZETRaumaenderung>(Plan->Aenderungen());
    roomChange->SetEntfaellt(true);
    roomChange->SetKonflikt(true);
    auto* message = Add<TZETMitteilung>(Plan->Aenderungen());
    message->SetAlleKlassen(true);
    message->SetAlleLehrer(true);
    auto* lesson = Add<TZETZusatzunterricht>(Plan->Aenderungen());
    lesson->SetEntfaellt(true);
    lesson->SetKursNr(200);
    lesson->Teilnehmer()->Add(klasse);
    // An assignment is a change as well, but it lives in the plan's Zuweisungen list. That is why
    // it is looked up there below and not through Aenderungen.
    auto* assignment = Add<TZETZuweisung>(Plan->Zuweisungen());
    assignment->Neu()->Add(room);

    struct TFormat
    {
        const char* Name;
        std::function<QByteArray(TZETPlan*)> Save;
        std::function<void(TZETPlan*, const QByteArray&)> Load;
    };
    const std::vector<TFormat> formats = {{"xml", &SaveXml, &LoadXml}, {"binary", &SaveBin, &LoadBin}};
    for (const TFormat& f : formats) {
        SCOPED_TRACE(f.Name);
        const QByteArray image = f.Save(Plan.get());
        TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
        f.Load(copy.get(), image);
        EXPECT_EQ(f.Save(copy.get()), image);

        // The image alone would not notice a field that both sides leave out.
        auto* s = dynamic_cast<TZETVertretung*>(copy->Aenderungen()->Find(standIn->ID()));
        ASSERT_NE(s, nullptr);
        EXPECT_EQ(s->Start(), standIn->Start());
        EXPECT_EQ(s->Ende(), standIn->Ende());
        EXPECT_EQ(s->Information(), standIn->Information());
        EXPECT_EQ(s->Mitteilung(), standIn->Mitteilung());
        EXPECT_EQ(s->Bemerkung(), standIn->Bemerkung());
        EXPECT_EQ(s->Aenderungsstatus(), S::aeClosed);
        EXPECT_TRUE(s->NotPublic());
        EXPECT_FLOAT_EQ(s->VerrechneteStd(), 1.5f);
        EXPECT_EQ(Codes(s->Neu()), QStringList{"MUE"});
        EXPECT_EQ(Codes(s->Fehlend()), QStringList{"5a"});
        EXPECT_EQ(Codes(s->Original()), QStringList{"R1"});
        ASSERT_NE(s->NeuesFach(), nullptr);
        EXPECT_EQ(s->NeuesFach()->ID(), math->ID());
        // Both references were set to the same subject, so after loading they must lead to one
        // object and not to two equal ones. The pointer comparison covers this, while the line
        // before ties that object to the source by its ID.
        EXPECT_EQ(s->OriginalFach(), s->NeuesFach());
        ASSERT_NE(s->Fehlzeit(), nullptr);
        EXPECT_EQ(s->Fehlzeit()->ID(), absence->ID());
        EXPECT_EQ(s->Modified(), standIn->Modified());
        EXPECT_EQ(s->Fehlstellengrund(), TZETFehlstellengrund::vaPruefung);
        EXPECT_TRUE(s->Fuellen() && s->Konflikt() && s->TauschTerminLehrer() && s->TauschTerminRaum());
        EXPECT_EQ(s->NeuesTerminDatum(), At(3, 10, 0));
        EXPECT_EQ(s->Verrechnungsart(), TZETVerrechnungsart::vaVertretungsstunde);
        EXPECT_EQ(s->Vertretungslehrermerkmal(), TZETVertretungslehrermerkmal::vlmMehrfach);
        EXPECT_EQ(s->Vertretungsmerkmal(), M::vmKlasseFehlt);

        auto* sv = dynamic_cast<TZETAufsichtsVertretung*>(copy->Aenderungen()->Find(supervision->ID()));
        ASSERT_NE(sv, nullptr);
        EXPECT_TRUE(sv->Konflikt() && sv->KeineVertretung());
        // The mirror must be the copy's own substitution, found above by its ID. A reference that
        // still led into the source plan would have the right ID but fail this pointer comparison.
        EXPECT_EQ(sv->SpiegelAenderung(), s);
        ASSERT_NE(sv->Aufsicht(), nullptr);
        EXPECT_EQ(sv->Aufsicht()->ID(), duty->ID());
        EXPECT_EQ(sv->Aufsicht()->Aufsichtsbereich(), copy->Aufsichtsbereiche()->GetItem(0));
        auto* rc = dynamic_cast<TZETRaumaenderung*>(copy->Aenderungen()->Find(roomChange->ID()));
        ASSERT_NE(rc, nullptr);
        EXPECT_TRUE(rc->Entfaellt() && rc->Konflikt());
        auto* m = dynamic_cast<TZETMitteilung*>(copy->Aenderungen()->Find(message->ID()));
        ASSERT_NE(m, nullptr);
        EXPECT_TRUE(m->AlleKlassen() && m->AlleLehrer());
        // No status was set on the message above. aeFinished is the state a new message starts
        // with, and it has to come through both formats just like a status set by hand.
        EXPECT_EQ(m->Aenderungsstatus(), S::aeFinished);
        auto* l = dynamic_cast<TZETZusatzunterricht*>(copy->Aenderungen()->Find(lesson->ID()));
        ASSERT_NE(l, nullptr);
        EXPECT_TRUE(l->Entfaellt());
        EXPECT_EQ(l->KursNr(), 200);
        EXPECT_EQ(Codes(l->Teilnehmer()), QStringList{"5a"});
        ASSERT_EQ(copy->Zuweisungen()->Count(), 1);
        EXPECT_EQ(Codes(copy->Zuweisungen()->GetItem(0)->Neu()), QStringList{"R1"});
    }
}

// The table creates its six changes while it is being initialised, so all of them are already in
// the plan when the loop starts. With no absence and no NotPublic flag set, Status has nothing to
// override and must equal the stored Aenderungsstatus.
TEST_F(uPlandaten_Aenderungen, NewChangesHaveTheirInitialStateAndWriteTheRequiredElements)
{
    struct TCase
    {
        const char* Name;
        TZETAenderung* Change;
        S State;
    };
    const std::vector<TCase> cases = {
        {"substitution", Add<TZETVertretung>(Plan->Aenderungen()), S::aeOpen},
        {"supervision", Add<TZETAufsichtsVertretung>(Plan->Aenderungen()), S::aeOpen},
        {"room change", Add<TZETRaumaenderung>(Plan->Aenderungen()), S::aeOpen},
        {"message", Add<TZETMitteilung>(Plan->Aenderungen()), S::aeFinished},
        {"additional lesson", Add<TZETZusatzunterricht>(Plan->Aenderungen()), S::aeFinished},
        {"assignment", Add<TZETZuweisung>(Plan->Zuweisungen()), S::aeFinished},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        EXPECT_EQ(c.Change->Aenderungsstatus(), c.State);
        EXPECT_EQ(c.Change->Status(), c.State);
    }
    // Index 4 is the additional lesson in the table above. A row inserted before it would shift
    // the index, the cast would give null and the next line would dereference it.
    auto* lesson = dynamic_cast<TZETZusatzunterricht*>(cases[4].Change);
    EXPECT_EQ(lesson->KursNr(), 0);
    const QByteArray xml = SaveXml(Plan.get());
    // An additional lesson writes both elements even though they hold false and 0, one directly
    // after the other and in this order. The text includes the line break and the indentation, so
    // it also depends on the writer's layout.
    EXPECT_TRUE(xml.contains("<NoStand-In>0</NoStand-In>\n        <CourseNo>0</CourseNo>"));
    // A room change leaves its false flag out like every other default.
    EXPECT_EQ(xml.count("<NoStand-In>"), 1);

    // The course number keeps to the one byte the file has for it.
    const std::vector<std::pair<int32_t, int32_t>> numbers = {{-5, 0}, {7, 7}, {200, 200}, {300, 255}};
    for (const auto& [given, kept] : numbers) {
        SCOPED_TRACE(given);
        lesson->SetKursNr(given);
        EXPECT_EQ(lesson->KursNr(), kept);
    }
}

// Loads a good file first, so that there is a plan to lose, then one holding a reference to an
// object of the wrong class. The load must throw and leave both the content and the file name of
// the good plan in place.
TEST_F(uPlandaten_Aenderungen, AReferenceToAnObjectOfAnotherClassFailsAndKeepsThePlan)
{
    QTemporaryDir dir;
    const QString good = dir.filePath(QStringLiteral("good.tesmar"));
    const QString bad = dir.filePath(QStringLiteral("bad.tesmar"));
    for (const auto& [name, fixture] : {std::pair{good, "changes-6.0.173.tesmar"}, std::pair{bad, "changes-wrong-class.tesmar"}}) {
        // The QFile is closed and its buffer flushed when it goes out of scope at the end of each
        // pass. Both files are therefore complete on disk before LoadFromFile opens them by name.
        QFile file(name);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(Fixture(QString::fromLatin1(fixture)));
    }
    Plan->LoadFromFile(good);
    const QByteArray before = SaveXml(Plan.get());
    EXPECT_THROW(Plan->LoadFromFile(bad), EMarletException);
    EXPECT_EQ(Plan->FileName(), good);
    EXPECT_EQ(SaveXml(Plan.get()), before);
}

// ---------------------------------------------------------------------------
// Stamps, state, order and derived values

TEST_F(uPlandaten_Aenderungen, SettersStampModifiedWhileThePlanLogsModifications)
{
    auto* standIn = Add<TZETVertretung>(Plan->Aenderungen());
    const double first = At(2, 9, 15);
    {
        // The clock is held at a known time for this block, so the stamp can be compared with an
        // exact value. Each later block uses another day, so a stamp left over from an earlier
        // block cannot be mistaken for a new one.
        platform::ScopedClock clock(first);
        standIn->SetBemerkung(QStringLiteral("a"));
        EXPECT_DOUBLE_EQ(standIn->Modified(), first);
    }
    {
        // The setters of the subclasses stamp as well.
        platform::ScopedClock clock(first + 1);
        standIn->SetFuellen(true);
        EXPECT_DOUBLE_EQ(standIn->Modified(), first + 1);
    }
    {
        platform::ScopedClock clock(first + 2);
        // With logging off the new text is stored but the stamp stays at the time of the previous
        // block. Logging is then turned on again before the same text is set once more, so only
        // the equality of the values can keep the stamp unchanged there.
        Plan->SetLogModification(false);
        standIn->SetBemerkung(QStringLiteral("b"));
        EXPECT_DOUBLE_EQ(standIn->Modified(), first + 1);
        // An equal value is no change at all.
        Plan->SetLogModification(true);
        standIn->SetBemerkung(QStringLiteral("b"));
        EXPECT_DOUBLE_EQ(standIn->Modified(), first + 1);
    }
    // Reading keeps the stamp of the file.
    TMarletDataPtr<TZETPlan> copy(NewDataObject<TZETPlan>());
    // The clock now stands three days past the last edit while the plan is saved and loaded. If
    // either step went through a stamping path, the copy would show first + 5 instead of first +
    // 1.
    platform::ScopedClock later(first + 5);
    LoadXml(copy.get(), SaveXml(Plan.get()));
    EXPECT_DOUBLE_EQ(copy->Aenderungen()->GetItem(0)->Modified(), first + 1);
}

// Status is worked out on each call from the stored status, the change's own flag and the flag of
// its absence. The change's own flag wins: with both set the result is aeNotPublic, and
// aeNotPublicAbsence appears only when the absence alone is not public. The stored status stays
// aePublished throughout, so clearing the flags brings it back.
TEST_F(uPlandaten_Aenderungen, StatusIsNotPublicWhenTheChangeOrItsAbsenceIsNot)
{
    auto* absence = Add<TZETKlassenfehlzeit>(Plan->Fehlzeiten());
    auto* change = Add<TZETRaumaenderung>(Plan->Aenderungen());
    change->SetAenderungsstatus(S::aePublished);
    struct TCase
    {
        bool ChangeNotPublic;
        bool WithAbsence;
        bool AbsenceNotPublic;
        S Status;
    };
    const std::vector<TCase> cases = {
        {false, false, false, S::aePublished},
        {false, true, false, S::aePublished},
        {false, true, true, S::aeNotPublicAbsence},
        {true, true, true, S::aeNotPublic},
        {true, false, false, S::aeNotPublic},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(int(c.Status));
        change->SetNotPublic(c.ChangeNotPublic);
        change->SetFehlzeit(c.WithAbsence ? absence : nullptr);
        absence->SetNotPublic(c.AbsenceNotPublic);
        EXPECT_EQ(change->Status(), c.Status);
        EXPECT_EQ(change->IsNotPublic(), c.Status != S::aePublished);
        EXPECT_EQ(change->Aenderungsstatus(), S::aePublished);
    }
}

TEST_F(uPlandaten_Aenderungen, SortsByStartEndKindOfSubstitutionAndGuidText)
{
    // Takes any kind of change and returns it with its own type, so the caller can go on setting
    // fields of the subclass. The times are set here, before the object is added to the list,
    // because they are sort keys.
    auto make = [this](auto* AChange, double AStart, double AEnde) {
        AChange->SetStart(AStart);
        AChange->SetEnde(AEnde);
        return AChange;
    };
    TZETAenderungsliste* list = Plan->Aenderungen();
    auto* later = make(NewDataObject<TZETMitteilung>(list, Guid("{00000000-0000-0000-0000-000000000001}")), At(2, 9, 0), At(2, 10, 0));
    auto* longer = make(NewDataObject<TZETMitteilung>(list, Guid("{00000000-0000-0000-0000-000000000002}")), At(2, 8, 0), At(2, 10, 0));
    auto* cancelled = make(NewDataObject<TZETVertretung>(list, Guid("{00000000-0000-0000-0000-000000000003}")), At(2, 8, 0), At(2, 9, 0));
    // This substitution has the smaller GUID, ending in 3 against 4, yet it is expected after the
    // one with vmAenderung. The feature is therefore compared before the GUID when both changes
    // are substitutions.
    cancelled->SetVertretungsmerkmal(M::vmFaelltAus);
    auto* changed = make(NewDataObject<TZETVertretung>(list, Guid("{00000000-0000-0000-0000-000000000004}")), At(2, 8, 0), At(2, 9, 0));
    changed->SetVertretungsmerkmal(M::vmAenderung);
    // Equal span, not both substitutions: the GUID text decides, in lower case.
    auto* roomB = make(NewDataObject<TZETRaumaenderung>(list, Guid("{0000000B-0000-0000-0000-000000000000}")), At(2, 8, 0), At(2, 9, 0));
    auto* roomA = make(NewDataObject<TZETRaumaenderung>(list, Guid("{0000000A-0000-0000-0000-000000000000}")), At(2, 8, 0), At(2, 9, 0));
    // Less than half a millisecond apart counts as the same start.
    auto* early = make(NewDataObject<TZETRaumaenderung>(list, Guid("{00000000-0000-0000-0000-000000000009}")),
                       At(2, 8, 0) - 0.4 / 86400000.0, At(2, 8, 30));
    // The changes are added in an order that differs from the expected one, with roomB before
    // roomA. The list is read straight afterwards without a sorting call, so it has to keep itself
    // in order.
    for (TZETAenderung* change : std::vector<TZETAenderung*>{later, longer, cancelled, changed, roomB, roomA, early})
        list->Add(change);
    // The first change has the earliest end, 8:30, among those that count as starting at 8:00.
    // Four changes from 8:00 to 9:00 follow: the two substitutions by feature, then the rooms,
    // whose GUID text 0000000a and 0000000b sorts after 00000000. The change ending at 10:00 is
    // next, and the one starting at 9:00 is last.
    const std::vector<TZETAenderung*> expected = {early, changed, cancelled, roomA, roomB, longer, later};
    // Stops the test when the counts differ, since the loop uses the list's count to index into
    // expected.
    ASSERT_EQ(list->Count(), int32_t(expected.size()));
    for (int32_t i = 0; i < list->Count(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(list->GetItem(i), expected[size_t(i)]);
    }
    EXPECT_EQ(TZETAenderungsliste::CompareItems(cancelled, cancelled), 0);
}

// NeuStart is the new date, and NeuEnde adds the old length to it. From 8:00 to 9:30 is 90
// minutes, so a move to 23:30 on the 4th ends at 1:00 on the 5th. A negative length counts as
// zero, which makes start and end equal. Without an appointment or without a new date both values
// are 0.
TEST_F(uPlandaten_Aenderungen, AMovedLessonKeepsItsLengthAndRunsIntoTheNextDay)
{
    auto* lesson = Add<TZETVeranstaltung>(Plan->Veranstaltungen());
    auto* appointment = Add<TZETTermin>(lesson->Termine());
    auto* standIn = Add<TZETVertretung>(Plan->Aenderungen());
    struct TCase
    {
        const char* Name;
        bool WithAppointment;
        double Start;
        double Ende;
        double NewDate;
        double NeuStart;
        double NeuEnde;
    };
    const std::vector<TCase> cases = {
        {"not tied to an appointment", false, At(2, 8, 0), At(2, 8, 45), At(4, 10, 0), 0, 0},
        {"without a new date", true, At(2, 8, 0), At(2, 8, 45), 0, 0, 0},
        {"within the day", true, At(2, 8, 0), At(2, 8, 45), At(4, 10, 0), At(4, 10, 0), At(4, 10, 45)},
        {"past midnight", true, At(2, 8, 0), At(2, 9, 30), At(4, 23, 30), At(4, 23, 30), At(5, 1, 0)},
        {"end before start", true, At(2, 9, 0), At(2, 8, 0), At(4, 10, 0), At(4, 10, 0), At(4, 10, 0)},
    };
    for (const TCase& c : cases) {
        SCOPED_TRACE(c.Name);
        standIn->SetATermin(c.WithAppointment ? appointment : nullptr);
        standIn->SetStart(c.Start);
        standIn->SetEnde(c.Ende);
        standIn->SetNeuesTerminDatum(c.NewDate);
        // The end is a sum of doubles counted in days, so it is compared with a tolerance. 1e-9 of
        // a day is about 0.09 milliseconds, far below the minutes the cases differ by.
        EXPECT_NEAR(standIn->NeuStart(), c.NeuStart, 1e-9);
        EXPECT_NEAR(standIn->NeuEnde(), c.NeuEnde, 1e-9);
        EXPECT_GE(standIn->NeuEnde(), standIn->NeuStart());
    }
    standIn->SetATermin(nullptr);
    EXPECT_EQ(standIn->Termin(), nullptr);
    standIn->SetATermin(appointment);
    EXPECT_EQ(standIn->Termin(), appointment);
    // Termin and Aufsicht read the same reference, each giving it only when it is of its own kind.
    // With an ordinary appointment set, Aufsicht must be null.
    EXPECT_EQ(standIn->Aufsicht(), nullptr);
}

TEST_F(uPlandaten_Aenderungen, DerivedTeachersRoomsTextsAndTimeFrames)
{
    auto* mue = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    auto* abe = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ABE"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* klasse = Add<TZETKlasse>(Plan->Klassen(), QStringLiteral("5a"));
    auto* standIn = Add<TZETVertretung>(Plan->Aenderungen());
    // The room goes in ahead of the teacher on purpose. Vertreter has to look past it to the
    // teacher, unlike Lehrer of a supervision further down, which gives null when the first object
    // is a room.
    standIn->Neu()->Add(room);
    standIn->Neu()->Add(mue);
    standIn->Fehlend()->Add(abe);
    EXPECT_EQ(standIn->Vertreter(), mue);
    EXPECT_EQ(standIn->Fehlender(), abe);

    // Not every reason has a text. Those without one give an empty string, so a caller that shows
    // the text must cope with nothing to show.
    const std::vector<std::pair<TZETFehlstellengrund, const char*>> reasons = {
        {TZETFehlstellengrund::vaLehrerFehlzeit, "Lehrer-Fehlzeit"}, {TZETFehlstellengrund::vaVerschoben, "Verschiebung"},
        {TZETFehlstellengrund::vaWeggezogen, ""}, {TZETFehlstellengrund::vaPruefung, ""}};
    for (const auto& [reason, text] : reasons) {
        standIn->SetFehlstellengrund(reason);
        EXPECT_EQ(standIn->GetFehlstellengrund(), QString::fromUtf8(text));
    }
    // The expected texts contain umlauts, so they are converted with fromUtf8. Reading the same
    // bytes as Latin-1 would turn each umlaut into two characters and fail the comparison.
    const std::vector<std::pair<M, const char*>> features = {
        {M::vmAenderung, "Änderung"}, {M::vmVorgezogen, "Verschoben von"}, {M::vmWeggezogen, "Verschoben auf"},
        {M::vmFaelltAus, "Fällt aus"}, {M::vmLehrerTausch, ""}, {M::vmEntfaellt, ""}};
    for (const auto& [feature, text] : features) {
        standIn->SetVertretungsmerkmal(feature);
        EXPECT_EQ(standIn->GetVertretungsmerkmal(), QString::fromUtf8(text));
    }

    // The first object of Neu, when it is of the kind asked for.
    auto* roomChange = Add<TZETRaumaenderung>(Plan->Aenderungen());
    auto* supervision = Add<TZETAufsichtsVertretung>(Plan->Aenderungen());
    EXPECT_EQ(roomChange->Raum(), nullptr);
    roomChange->Neu()->Add(room);
    supervision->Neu()->Add(room);
    EXPECT_EQ(roomChange->Raum(), room);
    EXPECT_EQ(supervision->Lehrer(), nullptr);

    auto* message = Add<TZETMitteilung>(Plan->Aenderungen());
    // Start and end both lie at midnight here, which makes the message an all-day one even though
    // it spans several days. Moving just the end to 12:00 is enough to lose that.
    message->SetStart(platform::EncodeDate(2026, 3, 2));
    message->SetEnde(platform::EncodeDate(2026, 3, 4));
    EXPECT_TRUE(message->Ganztaegig());
    message->SetEnde(At(4, 12, 0));
    EXPECT_FALSE(message->Ganztaegig());

    auto* frame = Add<TZETZeitrahmen>(Plan->Zeitrahmen());
    auto* lesson = Add<TZETZusatzunterricht>(Plan->Aenderungen());
    // A lesson without participants falls back to the time frame of the plan's settings. Once a
    // class with a frame of its own takes part, that frame is used instead.
    EXPECT_EQ(lesson->Zeitrahmen(), Plan->Einstellungen()->Zeitrahmen());
    klasse->SetZeitrahmen(frame);
    lesson->Teilnehmer()->Add(klasse);
    lesson->Teilnehmer()->Add(mue);
    EXPECT_EQ(lesson->Zeitrahmen(), frame);
    EXPECT_EQ(lesson->Member(), QStringLiteral("5a, MUE"));
    EXPECT_EQ(lesson->GetDisplayName(), QStringLiteral("Zusatzunterricht"));
}

// ---------------------------------------------------------------------------
// Copies and clean-up

TEST_F(uPlandaten_Aenderungen, AssignCopiesOnlyFromTheKindsItKnows)
{
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* source = Add<TZETRaumaenderung>(Plan->Aenderungen());
    source->SetBemerkung(QStringLiteral("Notiz"));
    source->SetStart(At(2, 8, 0));
    source->Neu()->Add(room);
    source->SetEntfaellt(true);

    // A substitution takes the change part of any change.
    auto* standIn = Add<TZETVertretung>(Plan->Aenderungen());
    standIn->SetFuellen(true);
    // The source is a room change, so there is no Fuellen to take from it, and the value set
    // before must survive. The objects in Neu are carried over into the substitution's own list;
    // sharing the list itself would let an edit of one change alter the other.
    standIn->Assign(source);
    EXPECT_EQ(standIn->Bemerkung(), QStringLiteral("Notiz"));
    EXPECT_EQ(standIn->Start(), At(2, 8, 0));
    EXPECT_EQ(Codes(standIn->Neu()), QStringList{"R1"});
    EXPECT_NE(standIn->Neu(), source->Neu());
    EXPECT_TRUE(standIn->Fuellen());

    // The others only from their own kind.
    auto* message = Add<TZETMitteilung>(Plan->Aenderungen());
    // An unsuitable source is passed over without an exception, so the caller learns of it only
    // from the unchanged target.
    message->Assign(source);
    EXPECT_TRUE(message->Bemerkung().isEmpty());
    auto* other = Add<TZETRaumaenderung>(Plan->Aenderungen());
    other->Assign(source);
    EXPECT_TRUE(other->Entfaellt());
    EXPECT_EQ(other->Raum(), room);
    auto* lesson = Add<TZETZusatzunterricht>(Plan->Aenderungen());
    lesson->SetKursNr(9);
    auto* lessonCopy = Add<TZETZusatzunterricht>(Plan->Aenderungen());
    lessonCopy->Assign(lesson);
    EXPECT_EQ(lessonCopy->KursNr(), 9);
}

TEST_F(uPlandaten_Aenderungen, FreeingAChangeClearsItsMirrorAndTotalsButNotWhileClearing)
{
    auto* moved = Add<TZETVertretung>(Plan->Aenderungen());
    auto* mirror = Add<TZETVertretung>(Plan->Aenderungen());
    moved->SetSpiegelAenderung(mirror);
    mirror->SetSpiegelAenderung(moved);
    auto* total = Add<TZETAnrechnung>(Plan->Anrechnungen());
    total->SetAenderung(mirror);

    // Removing the change frees it, so the mirror and the total that point to it must be set to
    // null first, or both would be left with dangling pointers. The local variable mirror must not
    // be used after this line.
    Plan->Aenderungen()->Remove(mirror);
    EXPECT_EQ(moved->SpiegelAenderung(), nullptr);
    EXPECT_EQ(total->Aenderung(), nullptr);

    // A change outside a plan has nothing to clean up.
    TMarletDataPtr<TZETVertretung> loose(NewDataObject<TZETVertretung>());
    // This reference runs one way, from an object that belongs to no plan. Freeing it must work
    // without a plan to search for mirrors or totals.
    loose->SetSpiegelAenderung(moved);
    EXPECT_NO_THROW(loose.reset());

    moved->SetSpiegelAenderung(Add<TZETVertretung>(Plan->Aenderungen()));
    total->SetAenderung(moved);
    // Clearing frees objects that still refer to each other, a change with a mirror and a total
    // with a change. Neither pointer is used again after this, so only the counts of the lists are
    // checked.
    Plan->Clear();
    EXPECT_EQ(Plan->Aenderungen()->Count(), 0);
    EXPECT_EQ(Plan->Anrechnungen()->Count(), 0);
}

// ---------------------------------------------------------------------------
// Change logs

TEST_F(uPlandaten_Aenderungen, ALogOfEditsPlaysBackOntoACopyAndAConflictRollsBack)
{
    auto* mue = Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("MUE"));
    Add<TZETLehrer>(Plan->Lehrer(), QStringLiteral("ABE"));
    auto* room = Add<TZETRaum>(Plan->Raeume(), QStringLiteral("R1"));
    auto* standIn = Add<TZETVertretung>(Plan->Aenderungen());
    // The copy is made through the binary form, which keeps the object IDs, so the same change can
    // be found in both plans by its ID. The caller owns the returned plan.
    auto copyOf = [](TZETPlan* APlan) {
        TMarletDataClockFreeze freeze;
        TZETPlan* copy = NewDataObject<TZETPlan>();
        LoadBin(copy, SaveBin(APlan));
        return TMarletDataPtr<TZETPlan>(copy);
    };

    struct TCase
    {
        const char* Name;
        std::function<void(TZETPlan*)> Edit;
    };
    const std::vector<TCase> edits = {
        {"a new absence with its change and total",
         [&](TZETPlan* P) {
             auto* absence = Add<TZETLehrerfehlzeit>(P->Fehlzeiten());
             absence->SetLehrer(mue);
             absence->SetAnrechenStd(2);
             mue->Fehlzeiten()->Add(absence);
             auto* change = Add<TZETVertretung>(P->Aenderungen());
             change->SetFehlzeit(absence);
             change->Fehlend()->Add(mue);
             change->Neu()->Add(room);
             auto* total = Add<TZETAnrechnung>(P->Anrechnungen());
             total->SetFehlzeit(absence);
             total->SetAenderung(change);
             total->SetStunden(1.5f);
         }},
        {"a modified and a freed change",
         [&](TZETPlan* P) {
             auto* message = Add<TZETMitteilung>(P->Aenderungen());
             message->SetInformation(QStringLiteral("Elternabend"));
             message->SetAlleKlassen(true);
             P->Aenderungen()->GetItem(0)->SetBemerkung(QStringLiteral("geändert"));
             // The message is created, modified and freed within one log. Playback has to cope
             // with records of an object that no longer exists in the source plan by the time the
             // log is played.
             P->Aenderungen()->Remove(message);
         }},
    };
    for (const TCase& c : edits) {
        SCOPED_TRACE(c.Name);
        // The copy has to be taken before the log starts, so that it holds exactly the state the
        // first record builds on. Clearing the log drops the records of the previous case, which
        // this fresh copy already contains.
        TMarletDataPtr<TZETPlan> copy = copyOf(Plan.get());
        Plan->ChangeLog()->Clear();
        Plan->ChangeLog()->Activate();
        TMarletDataClockFreeze freeze;
        c.Edit(Plan.get());
        {
            TMarletChangeLogLock lock(copy->ChangeLog());
            EXPECT_TRUE(Plan->ChangeLog()->Playback(copy.get()));
        }
        // The file version counts each storage's own saves; it is not content.
        copy->SetFileVersion(Plan->FileVersion());
        ExpectSameDocument(SaveXml(copy.get()), SaveXml(Plan.get()));
    }

    // A record whose object changed on the copy meanwhile: nothing of the
    // log stays on the copy.
    TMarletDataClockFreeze freeze;
    TMarletDataPtr<TZETPlan> copy = copyOf(Plan.get());
    // Raising the version on the copy alone stands for an edit made there meanwhile. The logged
    // change of the same object then no longer fits, and playback must report a conflict.
    copy->Aenderungen()->Find(standIn->ID())->SetVersion(standIn->Version() + 100);
    const QByteArray before = SaveXml(copy.get());
    Plan->ChangeLog()->Clear();
    Plan->ChangeLog()->Activate();
    // This addition would play back without trouble and is logged before the change that
    // conflicts. It gives the rollback something to undo, and the comparison with before would
    // show the room change if it stayed on the copy.
    Add<TZETRaumaenderung>(Plan->Aenderungen())->Neu()->Add(room);
    standIn->SetKonflikt(true);
    {
        TMarletChangeLogLock lock(copy->ChangeLog());
        EXPECT_THROW(Plan->ChangeLog()->Playback(copy.get()), EMarletDataConflict);
    }
    ExpectSameDocument(SaveXml(copy.get()), before);

    // A teacher renamed to a code another teacher has is a semantic conflict.
    copy = copyOf(Plan.get());
    const QByteArray kept = SaveXml(copy.get());
    Plan->ChangeLog()->Clear();
    Plan->ChangeLog()->Activate();
    Add<TZETZusatzunterricht>(Plan->Aenderungen());
    // The setter accepts a code that another teacher already has, so Plan itself now holds ABE
    // twice. The conflict arises only when the record is played back onto the copy.
    mue->SetKuerzel(QStringLiteral("ABE"));
    // The exception is caught by hand because its type of conflict and its message are checked as
    // well. If playback returns normally, ADD_FAILURE makes the test fail.
    try {
        TMarletChangeLogLock lock(copy->ChangeLog());
        Plan->ChangeLog()->Playback(copy.get());
        ADD_FAILURE() << "played back";
    } catch (const EMarletDataConflict& e) {
        EXPECT_EQ(e.ConflictType(), TMarletDataConflictType::ctSemanticConflict);
        EXPECT_EQ(e.Message(), QStringLiteral("Das Kürzel \"ABE\" ist bereits vorhanden."));
    }
    ExpectSameDocument(SaveXml(copy.get()), kept);
}


// Date-times compare to the millisecond, whether they lie close together or
// far apart, and values beyond any date keep their plain order.
TEST(uPlandaten_AenderungenZeiten, DateTimesCompareToTheMillisecond)
{
    constexpr double ms = 1.0 / 86400000.0;
    const double day = 46000;  // 9 December 2025
    struct Case
    {
        double A;
        double B;
        int32_t Expected;
    };
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Each value is rounded to a whole millisecond before comparing, so the distance alone does
    // not decide. 0.6 and 0.4 round to 1 and 0 and differ although they are 0.2 apart, while 0.4
    // and 0 both round to 0 and are equal. A NaN compares as equal.
    for (const Case& c : std::vector<Case>{
             {day + 0.4 * ms, day, 0},           // the same millisecond
             {day + 0.6 * ms, day + 0.4 * ms, 1},  // 0.2 ms apart, rounding to two
             {day + 1.4 * ms, day, 1},
             {day - 1.4 * ms, day, -1},
             {day + 2.5 * ms, day, 1},
             {day, day + 3 * ms, -1},
             {day + 1, day, 1},
             {2e6 + 3 * ms, 2e6, 1},  // beyond a million days
             {2e6, 2e6 + 0.2 * ms, 0},
             {2e9, 1e9 + 5, 1},         // beyond any date: as they stand
             {nan, 1.0, 0},
         }) {
        SCOPED_TRACE(testing::Message() << c.A << " " << c.B);
        EXPECT_EQ(ZETCompareDateTimes(c.A, c.B), c.Expected);
        // Swapping the arguments must flip the sign, and equal values must stay 0 both ways.
        // Sorting relies on this, since it may ask for a pair in either order.
        EXPECT_EQ(ZETCompareDateTimes(c.B, c.A), -c.Expected);
    }
}

} // namespace tuPlandaten_Aenderungen_
