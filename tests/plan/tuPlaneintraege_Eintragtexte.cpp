/*
 * Checks the functions that turn a timetable entry into display text: teachers, rooms, subjects,
 * remarks, lesson data and lesson units. Each test builds its entries on the stack, fills their
 * lists or gives them an appointment from the shared sample school, and compares the text
 * returned. The functions read lessons, appointments and changes through pointers at call time, so
 * an edit to the sample substitution between two checks alters the next result. For that reason
 * the order of edits and checks within a test matters.
 */
#include <gtest/gtest.h>

#include "plan/uPlaneintraege.h"
#include "plan/uPlaneintraege_Eintragtexte.h"
#include "tests/plan/PlanFixture.h"

namespace tuPlaneintraegeEintragtexte_ {

using plantests::DatumUhr;

// The entries are filled by hand, so that each text is checked against the
// lists it reads and nothing else.
struct uPlaneintraege_Eintragtexte : plantests::TPlanFixture
{
    // The reference is const, but the objects its pointers lead to are not: the tests edit lessons
    // and the substitution through it.
    const plantests::TStandardSchule& S = B.Schule();
};

TEST_F(uPlaneintraege_Eintragtexte, OriginalNewAndMissingObjects)
{
    // The teachers cover the three states: MUE is missing, SCH is new and KRA is neither. The
    // original text therefore drops SCH and gives "MUE, KRA".
    TZETPlaneintrag e;
    e.SetTermin(S.MathAMo);
    e.Lehrer()->Add(S.MUE);
    e.Lehrer()->Add(S.SCH);
    e.Lehrer()->Add(S.KRA);
    e.NeueLehrer()->Add(S.SCH);
    e.FehlendeLehrer()->Add(S.MUE);
    e.Raeume()->Add(S.R101);
    e.Raeume()->Add(S.R102);
    e.NeueRaeume()->Add(S.R102);
    e.FehlendeRaeume()->Add(S.R101);
    // TH is missing without being in the entry's room list, so it is appended after R101. R101 is
    // in both lists but must appear once.
    e.FehlendeRaeume()->Add(S.TH);
    e.FehlendeKlassen()->Add(S.K5b);
    // The texts are computed while the array is initialised, so the entry has to be complete
    // before this point.
    struct Case { QString Text; const char* Expected; };
    const Case cases[] = {
        // missing first, then those neither new nor missing
        {GetPlaneintragOriginalLehrerText(&e, true, QString()), "MUE, KRA"},
        // rooms that are not new, then missing ones neither new nor listed
        {GetPlaneintragOriginalRaeumeText(&e, true), "R101, TH"},
        {GetPlaneintragNeueRaeumeText(&e, true), "R102"},
        {GetPlaneintragFehlendeText(&e, QString()), "5b, MUE, R101, TH"},
        {GetPlaneintragOriginalLehrerText(nullptr, true, QString()), ""},
        {GetPlaneintragFehlendeText(nullptr, QString()), ""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.Text, QString::fromUtf8(c.Expected)) << c.Expected;
    // Without a supervision the place is the short rooms text.
    EXPECT_EQ(GetPlaneintragOrtText(&e), GetPlaneintragRaeumeText(&e, true));
}

TEST_F(uPlaneintraege_Eintragtexte, SubjectsOfAnEntry)
{
    // With no change attached, the substitution subject falls back to the appointment's own, and
    // the changed subject is null rather than M.
    TZETPlaneintrag plain;
    plain.SetTermin(S.MathAMo);
    EXPECT_EQ(GetPlaneintragFachText(&plain, true), QStringLiteral("M"));
    EXPECT_EQ(GetPlaneintragFachText(&plain, false), QStringLiteral("Mathematik"));
    EXPECT_EQ(GetPlaneintragVertretungsFachText(&plain, true), QStringLiteral("M"));
    EXPECT_EQ(GetPlaneintragVertretungsFachText(&plain, false), QStringLiteral("Mathematik"));
    EXPECT_EQ(GetPlaneintragGeaendertesFach(&plain), nullptr);

    // A substitution that brings another subject.
    TZETPlaneintrag changed;
    changed.SetTermin(S.MathAMo);
    changed.Aenderungen()->Add(S.Vertretung);
    S.Vertretung->SetNeuesFach(S.D);
    EXPECT_EQ(GetPlaneintragVertretungsFachText(&changed, true), QStringLiteral("D"));
    EXPECT_EQ(GetPlaneintragGeaendertesFach(&changed), S.D);
    // Cleared so that the D expected next can come only from the lesson moved in.
    S.Vertretung->SetNeuesFach(nullptr);
    // Moved in from another lesson: that lesson's subject.
    S.Vertretung->SetNeuerTermin(S.DeutschADi);
    EXPECT_EQ(GetPlaneintragVertretungsFachText(&changed, true), QStringLiteral("D"));
    EXPECT_EQ(GetPlaneintragGeaendertesFach(&changed), S.D);
    S.Vertretung->SetNeuerTermin(nullptr);

    // Without appointment: new subjects, then the others.
    TZETPlaneintrag loose;
    loose.Faecher()->Add(S.M);
    loose.Faecher()->Add(S.D);
    loose.Faecher()->Add(S.SP);
    // D is new and moves to the front, M follows, and SP is left out as missing, hence "D, M".
    // Once both lists are cleared, the order of adding returns.
    loose.NeueFaecher()->Add(S.D);
    loose.FehlendeFaecher()->Add(S.SP);
    EXPECT_EQ(GetPlaneintragVertretungsFachText(&loose, true), QStringLiteral("D, M"));
    loose.NeueFaecher()->Clear();
    loose.FehlendeFaecher()->Clear();
    EXPECT_EQ(GetPlaneintragVertretungsFachText(&loose, true), QStringLiteral("M, D, SP"));
    // This text does not fall back on the entry's subject list, so it is empty without an
    // appointment.
    EXPECT_EQ(GetPlaneintragFachText(&loose, true), QString());
}

TEST_F(uPlaneintraege_Eintragtexte, RemarksAndLessonDataFollowTheLessonShown)
{
    S.MathA->SetBemerkung(QStringLiteral("Heft mitbringen"));
    S.MathAMo->SetBemerkung(QStringLiteral("Test"));
    S.MathA->SetInfo(QStringLiteral("Info M"));
    S.DeutschA->SetInfo(QStringLiteral("Info D"));
    // Index 2 is shown as "C", which fits letters counted from 0 for A.
    S.MathA->SetSchiene(2);
    S.DeutschADi->SetBlockID(QStringLiteral("BD"));
    S.DeutschADi->SetBemerkung(QStringLiteral("Lektüre"));
    // The lesson's remark comes first, then the appointment's, joined by a full stop and a space.
    EXPECT_EQ(GetTerminBemerkung(S.MathAMo), QStringLiteral("Heft mitbringen. Test"));
    EXPECT_EQ(GetTerminBemerkung(S.MathBFr), QString());

    TZETPlaneintrag e;
    e.SetTermin(S.MathAMo);
    EXPECT_EQ(GetPlaneintragInfo(&e), QStringLiteral("Info M"));
    EXPECT_EQ(GetPlaneintragSchienenText(&e), QStringLiteral("C"));
    EXPECT_EQ(GetPlaneintragBlockID(&e), QString());
    EXPECT_EQ(GetPlaneintragMitteilung(&e), QString());
    e.Aenderungen()->Add(S.Vertretung);
    // From here info and block ID come from the lesson moved in and replace the old ones, while
    // its remark is appended to those of the original lesson.
    S.Vertretung->SetNeuerTermin(S.DeutschADi);
    S.Vertretung->SetMitteilung(QStringLiteral("Raum 12"));
    EXPECT_EQ(GetPlaneintragInfo(&e), QStringLiteral("Info D"));
    EXPECT_EQ(GetPlaneintragBlockID(&e), QStringLiteral("BD"));
    EXPECT_EQ(GetPlaneintragBemerkung(&e), QString::fromUtf8("Heft mitbringen. Test. Lektüre"));
    EXPECT_EQ(GetPlaneintragMitteilung(&e), QStringLiteral("Raum 12"));
    S.Vertretung->SetNeuerTermin(nullptr);
    EXPECT_EQ(GetPlaneintragSchienenText(nullptr), QString());
}

TEST_F(uPlaneintraege_Eintragtexte, TimeFrameAndSlot)
{
    TZETPlaneintrag e;
    e.SetTermin(S.MathAMi);
    e.Klassen()->Add(S.K5a);
    e.SetStart(DatumUhr(2025, 9, 10, 8, 50));
    e.SetFinish(DatumUhr(2025, 9, 10, 10, 40));
    EXPECT_EQ(GetPlaneintragZeitrahmen(&e), B.Zeitrahmen());
    EXPECT_EQ(GetPlaneintragStundenText(&e), QStringLiteral("2"));
    // Start and finish stay unset here; an entry with just an all-day message yields no unit text.
    TZETPlaneintrag message;
    message.Aenderungen()->Add(S.Mitteilung);  // all day
    EXPECT_EQ(GetPlaneintragStundenText(&message), QString());
    EXPECT_EQ(VerbindeMitZeilenumbruch(QStringLiteral("a"), QStringLiteral("b")), QStringLiteral("a\rb"));
    // An empty second part must not leave a trailing carriage return.
    EXPECT_EQ(VerbindeMitZeilenumbruch(QStringLiteral("a"), QString()), QStringLiteral("a"));
}

} // namespace tuPlaneintraegeEintragtexte_
