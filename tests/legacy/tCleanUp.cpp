// The clean-up after a version-5 conversion, on hand-built plans: each pass
// on the cases that matter (before and after), the change passes, and a
// cancel through the progress sink.
#include <gtest/gtest.h>

#include "foundation/MarletDataObjects.h"
#include "foundation/MarletIO.h"
#include "legacy/uCleanUp.h"
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixture.h"

namespace tCleanUp_ {

using plantests::Datum;
using plantests::DatumUhr;
using plantests::Uhr;

// Counts the steps and cancels at the given one (0: never).
class TRecordingSink : public IZETCleanupProgress
{
public:
    explicit TRecordingSink(int ACancelAt = 0) : CancelAt(ACancelAt) {}
    void Begin(const QString& ATitle, const QString& ALine, int64_t ATotal) override
    {
        Title = ATitle;
        Line = ALine;
        Total = ATotal;
        ++Begun;
    }
    bool Step() override { return ++Steps == CancelAt; }
    void End() override { ++Ended; }

    int CancelAt;
    QString Title, Line;
    int64_t Total = 0;
    int Steps = 0, Begun = 0, Ended = 0;
};

class TCleanUpTest : public plantests::TPlanFixture
{
protected:
    TZETCleanupResult Run(IZETCleanupProgress* ASink = nullptr) { return GetCleanup().Execute(Plan(), ASink); }

    static QByteArray SaveXml(TZETPlan* APlan)
    {
        TMarletMemoryStream stream;
        APlan->SaveToXMLStream(stream);
        return stream.ToByteArray();
    }
};

TEST_F(TCleanUpTest, ASoundPlanKeepsWhatItHolds)
{
    const plantests::TStandardSchule& s = B.Schule();
    const int32_t lessons = Plan()->Veranstaltungen()->Count();
    const int32_t absences = Plan()->Fehlzeiten()->Count();
    const int32_t entries = Plan()->Kalender()->Eintraege()->Count();
    const TMarletGuid ids[] = {s.Vertretung->ID(), s.Raumaenderung->ID(), s.Mitteilung->ID()};
    TRecordingSink sink;
    EXPECT_EQ(Run(&sink), TZETCleanupResult::crDone);
    EXPECT_EQ(TZETCleanup::ResultMessage(TZETCleanupResult::crDone),
              QStringLiteral("Die Plandatei wurde erfolgreich aufgeräumt."));
    EXPECT_EQ(sink.Title, QStringLiteral("Tesmar"));
    EXPECT_EQ(sink.Line, QStringLiteral("Plandatei aufräumen"));
    EXPECT_EQ(sink.Begun, 1);
    EXPECT_EQ(sink.Ended, 1);
    EXPECT_GT(sink.Steps, 0);
    EXPECT_EQ(Plan()->Veranstaltungen()->Count(), lessons);
    EXPECT_EQ(Plan()->Fehlzeiten()->Count(), absences);
    EXPECT_EQ(Plan()->Kalender()->Eintraege()->Count(), entries);
    for (const TMarletGuid& id : ids)
        EXPECT_TRUE(Plan()->Aenderungen()->Contains(id));
    EXPECT_TRUE(Plan()->LogModification());
}

TEST_F(TCleanUpTest, TimeFramesCalendarAndLessons)
{
    const plantests::TStandardSchule& s = B.Schule();
    // A time frame without lessons loses its rows; overlapping rows are put
    // in order.
    TZETZeitrahmen* none = B.NeuerZeitrahmen(QStringLiteral("X"), 1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)}});
    none->SetStdProTag(0);
    TZETZeitrahmen* overlap = B.NeuerZeitrahmen(
        QStringLiteral("Y"), 1,
        {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)}, {QStringLiteral("2"), Uhr(8, 30), Uhr(8, 20)}});
    // Calendar: no start (removed even with an end), no end (ends at the
    // next midnight), no end before the timetable (removed).
    TZETKalendereintrag* noStart = B.Kalendereintrag(QStringLiteral("a"), 0, DatumUhr(2025, 10, 6, 9, 0), false, false);
    TZETKalendereintrag* noEnd =
        B.Kalendereintrag(QStringLiteral("b"), DatumUhr(2025, 10, 6, 8, 0), DatumUhr(2025, 10, 6, 9, 0), false, false);
    noEnd->SetEnde(0);
    TZETKalendereintrag* early =
        B.Kalendereintrag(QStringLiteral("c"), DatumUhr(2024, 3, 5, 8, 0), DatumUhr(2024, 3, 5, 9, 0), false, false);
    early->SetEnde(0);
    // A lesson's odd fields. (A lesson listed twice cannot be built: the
    // plan's list refuses it.)
    s.DeutschA->SetKursNr(-1);
    s.DeutschA->SetExtern(QStringLiteral("+"));
    s.DeutschA->SetSchiene(9);
    // (A teacher in an appointment's room list cannot be built either: the
    // list takes rooms only.) A room whose back-reference is lost gets it
    // again.
    s.R101->Veranstaltungen()->Remove(s.MathA);
    const int32_t lessons = Plan()->Veranstaltungen()->Count();
    // Removed objects are gone: they are looked for by their IDs.
    const TMarletGuid noStartID = noStart->ID();
    const TMarletGuid earlyID = early->ID();

    EXPECT_EQ(Run(), TZETCleanupResult::crDone);
    EXPECT_EQ(none->Zeilen()->Count(), 0);
    ASSERT_EQ(overlap->Zeilen()->Count(), 2);
    EXPECT_NEAR(double(overlap->Zeilen()->GetItem(1)->Start()), Uhr(8, 45), 1e-9);
    EXPECT_NEAR(double(overlap->Zeilen()->GetItem(1)->Ende()), Uhr(8, 45), 1e-9);
    TZETKalenderEintragList* entries = Plan()->Kalender()->Eintraege();
    EXPECT_FALSE(entries->Contains(noStartID));
    EXPECT_FALSE(entries->Contains(earlyID));
    ASSERT_TRUE(entries->Contains(noEnd));
    EXPECT_EQ(double(noEnd->Ende()), Datum(2025, 10, 7));
    EXPECT_EQ(Plan()->Veranstaltungen()->Count(), lessons);
    EXPECT_EQ(s.DeutschA->KursNr(), 0);
    EXPECT_TRUE(s.DeutschA->Extern().isEmpty());
    EXPECT_EQ(s.DeutschA->Schiene(), 0);
    EXPECT_TRUE(s.MathAMo->Raeume()->Contains(s.R101));
    EXPECT_TRUE(s.R101->Veranstaltungen()->Contains(s.MathA));
}

TEST_F(TCleanUpTest, SupervisionsAndTeachers)
{
    const plantests::TStandardSchule& s = B.Schule();
    // A weekly supervision stored with a date keeps its clock times.
    TZETAufsicht* dated = B.Aufsicht(s.Hof, s.MUE, TZETDay::zetTuesday, DatumUhr(2025, 9, 2, 9, 35),
                                     DatumUhr(2025, 9, 2, 9, 55));
    // A teacher subject with its range upside down.
    auto* subject = NewDataObject<TZETLehrerfach>(s.KRA->Faecher());
    subject->SetFach(s.SP);
    subject->SetStufeVon(-3);
    subject->SetStufeBis(-5);
    s.KRA->Faecher()->Add(subject);
    // A target-hour remark with control characters.
    auto* target = NewDataObject<TZETLehrerSollAenderung>(s.KRA->LehrerSoll());
    target->SetBemerkung(QStringLiteral("Fach\tleitung\r\n"));
    s.KRA->LehrerSoll()->Add(target);
    EXPECT_EQ(Run(), TZETCleanupResult::crDone);
    EXPECT_EQ(target->Bemerkung(), QStringLiteral("Fachleitung"));
    EXPECT_NEAR(double(dated->StoredStart()), Uhr(9, 35), 1e-9);
    EXPECT_NEAR(double(dated->StoredEnde()), Uhr(9, 55), 1e-9);
    EXPECT_TRUE(s.MUE->Aufsichten()->Contains(dated));
    // -3 becomes 0; then the upper end -5 lies below it: they swap.
    EXPECT_EQ(subject->StufeVon(), -5);
    EXPECT_EQ(subject->StufeBis(), 0);
}

TEST_F(TCleanUpTest, TheChangePasses)
{
    const plantests::TStandardSchule& s = B.Schule();
    // First pass: an empty substitution (the change after it is still
    // looked at), a room change without length, a change ending before it
    // starts; a message without length stays.
    TZETVertretung* empty = B.Vertretung(s.DeutschADi, Datum(2025, 9, 16), {}, {});
    empty->SetVertretungsmerkmal(TZETVertretungsmerkmal::vmKein);
    empty->SetNeuesFach(nullptr);
    TZETRaumaenderung* zero = B.Raumaenderung(s.DeutschADi, Datum(2025, 9, 23), s.R102);
    zero->SetEnde(zero->Start());
    TZETVertretung* backwards = B.Vertretung(s.MathAMo, Datum(2025, 9, 15), {s.MUE}, {s.KRA});
    backwards->SetEnde(backwards->Start() - 0.01);
    TZETMitteilung* note = B.Mitteilung(DatumUhr(2025, 9, 17, 8, 0), DatumUhr(2025, 9, 17, 8, 0),
                                        QStringLiteral("Hinweis"), {s.K5a});
    // Second pass: after the timetable; a twin differing only in its time
    // stamp and its publication flag.
    TZETVertretung* late = B.Vertretung(s.MathAMo, Datum(2026, 8, 3), {s.MUE}, {s.SCH});
    TZETVertretung* twin = B.Vertretung(s.MathAMo, Datum(2025, 9, 8), {s.MUE}, {s.SCH});
    twin->Assign(s.Vertretung);
    twin->SetModified(DatumUhr(2025, 9, 1, 12, 0));
    twin->SetNotPublic(!s.Vertretung->NotPublic());
    // Third pass: an open additional lesson is finished; a published one stays.
    s.Zusatzunterricht->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
    TZETZusatzunterricht* published = B.Zusatzunterricht(DatumUhr(2025, 9, 24, 10, 45), DatumUhr(2025, 9, 24, 11, 30),
                                                         s.D, {s.K5b}, {s.SCH});
    published->SetAenderungsstatus(TZETAenderungsStatus::aePublished);
    // An open room change with its room, and an open supervision
    // substitution with its stand-in, are finished too.
    s.Raumaenderung->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);
    s.AufsichtsVertretung->SetAenderungsstatus(TZETAenderungsStatus::aeOpen);

    // Removed objects are gone: they are looked for by their IDs.
    const TMarletGuid emptyID = empty->ID(), zeroID = zero->ID(), backwardsID = backwards->ID(),
                      noteID = note->ID(), lateID = late->ID(), twinID = twin->ID(), firstID = s.Vertretung->ID();
    EXPECT_EQ(Run(), TZETCleanupResult::crDone);
    TZETAenderungsliste* changes = Plan()->Aenderungen();
    EXPECT_FALSE(changes->Contains(emptyID));
    EXPECT_FALSE(changes->Contains(zeroID));
    EXPECT_FALSE(changes->Contains(backwardsID));
    EXPECT_TRUE(changes->Contains(noteID));
    EXPECT_FALSE(changes->Contains(lateID));
    // Of the twins exactly one stays.
    EXPECT_NE(changes->Contains(twinID), changes->Contains(firstID));
    EXPECT_EQ(s.Zusatzunterricht->Aenderungsstatus(), TZETAenderungsStatus::aeFinished);
    EXPECT_EQ(published->Aenderungsstatus(), TZETAenderungsStatus::aePublished);
    EXPECT_EQ(s.Raumaenderung->Aenderungsstatus(), TZETAenderungsStatus::aeFinished);
    EXPECT_EQ(s.AufsichtsVertretung->Aenderungsstatus(), TZETAenderungsStatus::aeFinished);
}

// A time preference with the given week days and times, added to a list.
TZETZeitpraeferenz* Preference(TZETZeitPraeferenzenliste* AList, bool AReoccur, TZETDay AFrom, TZETDay ATo,
                               double AStart, double AnEnd, bool AnAllDay = false)
{
    auto* p = NewDataObject<TZETZeitpraeferenz>(AList);
    p->SetReoccur(AReoccur);
    p->SetWochenstart(AFrom);
    p->SetWochenende(ATo);
    p->SetStart(AStart);
    p->SetEnde(AnEnd);
    p->SetGanztaegig(AnAllDay);
    AList->Add(p);
    return p;
}

TEST_F(TCleanUpTest, LessonRepairsAndTimePreferences)
{
    const plantests::TStandardSchule& s = B.Schule();
    // Rule P on a lesson and on a teacher: a weekly preference without its
    // first week day, one not all-day without start, and a sound one.
    TZETZeitPraeferenzenliste* lessonPrefs = s.MathA->Zeitpraeferenzen();
    Preference(lessonPrefs, true, TZETDay::zetNoDay, TZETDay::zetFriday, Uhr(8, 0), Uhr(9, 0));
    TZETZeitpraeferenz* sound = Preference(lessonPrefs, true, TZETDay::zetMonday, TZETDay::zetFriday, Uhr(8, 0), Uhr(9, 0));
    Preference(s.KRA->Zeitpraeferenzen(), false, TZETDay::zetMonday, TZETDay::zetMonday, 0, DatumUhr(2025, 9, 8, 9, 0));
    TZETZeitpraeferenz* allDay =
        Preference(s.KRA->Zeitpraeferenzen(), false, TZETDay::zetMonday, TZETDay::zetMonday, 0, 0, true);
    // Factors: "same factor" copies the class factor to the teacher factor.
    s.DeutschA->SetVeranstaltungsattribute(TZETVeranstaltungsattribute{TZETVeranstaltungsattribut::vmGleicherFaktor});
    s.DeutschA->SetKlassenfaktor(2.5f);
    s.DeutschA->SetLehrerfaktor(1.0f);
    // An appointment not scheduled loses "fixed" (bit 0) and keeps the
    // other bits; scheduled ones get their net minutes as required length.
    TZETTermin* open = B.Termin(s.MathA, TZETDay::zetNoDay, 0, 0);
    open->SetAttribute(uint8_t(1 | 32));
    // A class time frame outside the plan is cleared.
    TMarletDataPtr<TZETZeitrahmen> foreign(NewDataObject<TZETZeitrahmen>());
    s.K5b->SetZeitrahmen(foreign.get());

    EXPECT_EQ(Run(), TZETCleanupResult::crDone);
    ASSERT_EQ(lessonPrefs->Count(), 1);
    EXPECT_EQ(lessonPrefs->GetItem(0), sound);
    ASSERT_EQ(s.KRA->Zeitpraeferenzen()->Count(), 1);
    EXPECT_EQ(s.KRA->Zeitpraeferenzen()->GetItem(0), allDay);
    EXPECT_FLOAT_EQ(s.DeutschA->Lehrerfaktor(), 2.5f);
    ASSERT_TRUE(s.MathA->Termine()->Contains(open));
    EXPECT_EQ(open->Attribute(), 32);
    // 08:00-08:45 is one lesson of 45 minutes; 08:50-10:40 holds two
    // lessons and the break from 09:35 to 09:55, which does not count.
    EXPECT_FLOAT_EQ(s.MathAMo->SollDauer(), 45.0f);
    EXPECT_FLOAT_EQ(s.MathAMi->SollDauer(), 90.0f);
    EXPECT_EQ(s.K5b->Zeitrahmen(), nullptr);
}

TEST_F(TCleanUpTest, TeachersCourseChoicesAndSupervisionTimes)
{
    const plantests::TStandardSchule& s = B.Schule();
    // A lesson in a teacher's list that does not concern the teacher goes.
    s.MUE->Veranstaltungen()->Add(s.SportAB);
    // A teacher absence linked to a class absence outside the plan loses
    // the link.
    TMarletDataPtr<TZETKlassenfehlzeit> foreign(NewDataObject<TZETKlassenfehlzeit>());
    s.FehlzeitMUE->SetKlassenFehlzeit(foreign.get());
    // A course choice whose course is of another subject is searched again
    // in the class: 5a's sport lesson. The student joins it, chosen for all
    // six half-years.
    TZETSchueler* student = B.Schueler(s.K5a, QStringLiteral("Berg"), QStringLiteral("Ida"));
    auto* choice = NewDataObject<TZETKurswahl>(student->Kurswahlen());
    choice->SetFach(s.SP);
    student->Kurswahlen()->Add(choice);
    choice->SetKurs(s.DeutschA);
    // Supervisions in a time frame of one unit per lesson take the clock
    // times of the row their start lies in.
    TZETZeitrahmen* frame = B.NeuerZeitrahmen(QStringLiteral("Z"), 1,
                                              {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)},
                                               {QStringLiteral("2"), Uhr(8, 50), Uhr(9, 35)}});
    TZETAufsichtsbereich* area = B.Aufsichtsbereich(QStringLiteral("GAN"), QStringLiteral("Gang"));
    area->SetZeitrahmen(frame);
    TZETAufsicht* duty = B.Aufsicht(area, s.KRA, TZETDay::zetMonday, Uhr(8, 55), Uhr(9, 30));

    EXPECT_EQ(Run(), TZETCleanupResult::crDone);
    EXPECT_FALSE(s.MUE->Veranstaltungen()->Contains(s.SportAB));
    EXPECT_TRUE(s.MUE->Veranstaltungen()->Contains(s.MathA));
    EXPECT_EQ(s.FehlzeitMUE->KlassenFehlzeit(), nullptr);
    EXPECT_EQ(choice->Kurs(), s.SportAB);
    EXPECT_TRUE(s.SportAB->Schueler()->Contains(student));
    EXPECT_EQ(choice->Gewaehlt(), (TZETGewaehlt{1, 2, 3, 4, 5, 6}));
    EXPECT_NEAR(double(duty->StoredStart()), Uhr(8, 50), 1e-9);
    EXPECT_NEAR(double(duty->StoredEnde()), Uhr(9, 35), 1e-9);
}

TEST_F(TCleanUpTest, ChangeRepairsAndAssignments)
{
    const plantests::TStandardSchule& s = B.Schule();
    // A substitution from 07:30 to 09:00 for the weekly lesson 08:00-08:45
    // is fitted into the lesson; a moved one keeps its times.
    TZETVertretung* wide = B.Vertretung(s.DeutschADi, Datum(2025, 9, 16), {s.SCH}, {s.KRA});
    wide->SetStart(DatumUhr(2025, 9, 16, 7, 30));
    wide->SetEnde(DatumUhr(2025, 9, 16, 9, 0));
    TZETVertretung* moved = B.Vertretung(s.DeutschADi, Datum(2025, 9, 30), {s.SCH}, {s.KRA});
    moved->SetStart(DatumUhr(2025, 9, 30, 7, 30));
    moved->SetEnde(DatumUhr(2025, 9, 30, 9, 0));
    moved->SetFehlstellengrund(TZETFehlstellengrund::vaVerschoben);
    // Two equal room changes: one stays.
    TZETRaumaenderung* first = B.Raumaenderung(s.MathBFr, Datum(2025, 9, 19), s.R101);
    TZETRaumaenderung* second = B.Raumaenderung(s.MathBFr, Datum(2025, 9, 19), s.R101);
    // A supervision substitution for MUE's absence, of a supervision that
    // is SCH's, is removed.
    TZETAufsichtsVertretung* wrong = B.AufsichtsVertretung(s.AufsichtMo, Datum(2025, 9, 8), s.KRA);
    wrong->SetFehlzeit(s.FehlzeitMUE);
    // An assignment of an appointment outside the plan loses it.
    TMarletDataPtr<TZETTermin> foreign(NewDataObject<TZETTermin>());
    s.Zuweisung->SetATermin(foreign.get());
    const TMarletGuid firstID = first->ID(), secondID = second->ID(), wrongID = wrong->ID();

    EXPECT_EQ(Run(), TZETCleanupResult::crDone);
    TZETAenderungsliste* changes = Plan()->Aenderungen();
    ASSERT_TRUE(changes->Contains(wide));
    EXPECT_NEAR(double(wide->Start()), DatumUhr(2025, 9, 16, 8, 0), 1e-9);
    EXPECT_NEAR(double(wide->Ende()), DatumUhr(2025, 9, 16, 8, 45), 1e-9);
    ASSERT_TRUE(changes->Contains(moved));
    EXPECT_NEAR(double(moved->Start()), DatumUhr(2025, 9, 30, 7, 30), 1e-9);
    EXPECT_NEAR(double(moved->Ende()), DatumUhr(2025, 9, 30, 9, 0), 1e-9);
    EXPECT_NE(changes->Contains(firstID), changes->Contains(secondID));
    EXPECT_FALSE(changes->Contains(wrongID));
    EXPECT_TRUE(changes->Contains(s.AufsichtsVertretung));
    EXPECT_EQ(s.Zuweisung->ATermin(), nullptr);
}

TEST_F(TCleanUpTest, ACancelStopsTheSweepAndLeavesAPlanThatSavesAndLoads)
{
    const plantests::TStandardSchule& s = B.Schule();
    // A change after the timetable: only the second change pass, after the
    // lessons, would remove it.
    TZETVertretung* late = B.Vertretung(s.MathAMo, Datum(2026, 8, 3), {s.MUE}, {s.SCH});
    // Credits come first (none here), then one step per lesson: cancel at
    // the second lesson.
    const TMarletGuid lateID = late->ID();
    TRecordingSink sink(2);
    EXPECT_EQ(Run(&sink), TZETCleanupResult::crCancelled);
    EXPECT_EQ(TZETCleanup::ResultMessage(TZETCleanupResult::crCancelled),
              QStringLiteral("Das Aufräumen der Plandatei wurde abgebrochen."));
    EXPECT_EQ(sink.Steps, 2);
    EXPECT_EQ(sink.Ended, 1);
    EXPECT_TRUE(Plan()->Aenderungen()->Contains(lateID));
    EXPECT_TRUE(Plan()->LogModification());
    const QByteArray xml = SaveXml(Plan());
    TMarletDataPtr<TZETPlan> again(NewDataObject<TZETPlan>());
    TMarletMemoryStream stream;
    stream.WriteBuffer(xml.constData(), xml.size());
    stream.SetPosition(0);
    again->LoadFromXMLStream(stream);
    EXPECT_EQ(again->Veranstaltungen()->Count(), Plan()->Veranstaltungen()->Count());
    EXPECT_EQ(again->Aenderungen()->Count(), Plan()->Aenderungen()->Count());
    EXPECT_EQ(again->Fehlzeiten()->Count(), Plan()->Fehlzeiten()->Count());
}

} // namespace tCleanUp_
