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
