// Course choices bound to courses: entering and leaving all parts of a
// course, the chosen choices of a semester and their texts, course names.
#include <gtest/gtest.h>

#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"
#include "tests/plan/KurswahlFixture.h"

namespace tuPlaneintraege_Kurswahlen_ {

struct uPlaneintraege_Kurswahlen : plantests::TKurswahlFixture
{
    // Both sides of the course: the lesson lists the student and he lists the lesson.
    static bool ImKurs(const TZETSchueler* S, const TZETVeranstaltung* V)
    {
        return V->Schueler()->Contains(S) && S->Veranstaltungen()->Contains(V);
    }
    static bool AusserhalbKurs(const TZETSchueler* S, const TZETVeranstaltung* V)
    {
        return !V->Schueler()->Contains(S) && !S->Veranstaltungen()->Contains(V);
    }
};

TEST_F(uPlaneintraege_Kurswahlen, AChoiceEntersAllPartsAndMovesBetweenCourses)
{
    TZETKurswahl* wahl = Wahl(Anna, E, Semester({2}), 1);
    EXPECT_EQ(SetzeKurswahlKurs(Anna, wahl, E1a, false), 2);
    EXPECT_TRUE(ImKurs(Anna, E1a));
    EXPECT_TRUE(ImKurs(Anna, E1b));
    EXPECT_TRUE(AusserhalbKurs(Anna, E2));
    EXPECT_EQ(wahl->Kurs(), E1a);

    // The same course again: nothing added, the choice still moves to the part named.
    EXPECT_EQ(SetzeKurswahlKurs(Anna, wahl, E1b, false), 0);
    EXPECT_EQ(wahl->Kurs(), E1b);

    // Ben joins: the lesson keeps its students sorted by name (Adler before Berg).
    SetzeKurswahlKurs(Ben, Wahl(Ben, E, Semester({2}), 1), E1a, false);
    ASSERT_EQ(E1a->Schueler()->Count(), 2);
    EXPECT_EQ(E1a->Schueler()->GetItem(0), Ben);

    // Moving to course 2 leaves every part of course 1 and clears every
    // choice that pointed to it.
    TZETKurswahl* zweite = Wahl(Anna, E, Semester({1}), 1);
    zweite->SetKurs(E1a);
    EXPECT_EQ(SetzeKurswahlKurs(Anna, wahl, E2, false), 1);
    EXPECT_TRUE(AusserhalbKurs(Anna, E1a));
    EXPECT_TRUE(AusserhalbKurs(Anna, E1b));
    EXPECT_TRUE(ImKurs(Anna, E2));
    EXPECT_TRUE(ImKurs(Ben, E1a));
    EXPECT_EQ(wahl->Kurs(), E2);
    EXPECT_EQ(zweite->Kurs(), nullptr);

    // Behalten keeps the old course.
    EXPECT_EQ(SetzeKurswahlKurs(Anna, zweite, MQ, true), 1);
    EXPECT_TRUE(ImKurs(Anna, E2));
    EXPECT_TRUE(ImKurs(Anna, MQ));

    // Only this lesson, or the whole course.
    EXPECT_EQ(EntferneSchuelerAusKurs(Ben, E1b, true), 1);
    EXPECT_TRUE(ImKurs(Ben, E1a));
    EXPECT_TRUE(AusserhalbKurs(Ben, E1b));
    EXPECT_EQ(EntferneSchuelerAusKurs(Ben, E1b, false), 1);
    EXPECT_TRUE(AusserhalbKurs(Ben, E1a));
    EXPECT_EQ(EntferneSchuelerAusKurs(Ben, nullptr, false), 0);
}

TEST_F(uPlaneintraege_Kurswahlen, ChoicesMatchCoursesOfTheirClassAndSubject)
{
    TZETKurswahl* wahl = Wahl(Anna, E, Semester({2}));
    EXPECT_TRUE(KurswahlPasstZuKurs(wahl, E1a, false));
    EXPECT_FALSE(KurswahlPasstZuKurs(wahl, MQ, true));
    wahl->SetKurs(E1a);
    EXPECT_FALSE(KurswahlPasstZuKurs(wahl, E1a, false));
    EXPECT_TRUE(KurswahlPasstZuKurs(wahl, E1a, true));
    TZETVeranstaltung* anderer = B->Veranstaltung(E, {Q2}, {MUE});
    EXPECT_FALSE(KurswahlPasstZuKurs(wahl, anderer, true));

    EXPECT_EQ(FindKurswahlZuKurs(Anna, E1a), wahl);
    EXPECT_EQ(FindKurswahlZuKurs(Anna, E2), nullptr);
    EXPECT_EQ(FindKurswahlZuKurs(nullptr, E1a), nullptr);
}

TEST_F(uPlaneintraege_Kurswahlen, TheChosenChoicesOfTheSemester)
{
    TZETKurswahl* c0 = Wahl(Anna, M, Semester({1}));
    TZETKurswahl* c1 = Wahl(Anna, E, Semester({2}), 2);
    Wahl(Anna, E, Semester({}));
    TZETKurswahl* c3 = Wahl(Anna, M, Semester({1, 2}), 1);
    // Q1 is in semester 2.
    EXPECT_EQ(GetGewaehlteKurswahl(Anna, 0), c1);
    EXPECT_EQ(GetGewaehlteKurswahl(Anna, 1), c3);
    EXPECT_EQ(GetGewaehlteKurswahl(Anna, 2), nullptr);
    // Without a semester every chosen choice counts.
    Q1->SetHalbjahr(0);
    EXPECT_EQ(GetGewaehlteKurswahl(Anna, 0), c0);
    EXPECT_EQ(GetGewaehlteKurswahl(Anna, 2), c3);
    EXPECT_EQ(GetGewaehlteKurswahl(Ben, 0), nullptr);

    // Course number -2 and no lesson type find the first chosen choice of the subject.
    EXPECT_EQ(FindKurswahl(Anna, M, nullptr, -2), c0);
    EXPECT_EQ(FindKurswahl(Anna, M, nullptr, 1), c3);
    EXPECT_EQ(FindKurswahl(Anna, E, nullptr, 7), nullptr);
    EXPECT_EQ(FindKurswahl(nullptr, E, nullptr, -2), nullptr);
}

TEST_F(uPlaneintraege_Kurswahlen, ChoiceTexts)
{
    EXPECT_EQ(GetKurswahlText(Anna), QString());
    Wahl(Anna, M, Semester({1}));
    EXPECT_EQ(GetKurswahlText(Anna), QString());
    TZETKurswahl* e = Wahl(Anna, E, Semester({2}), 1);
    Wahl(Anna, M, Semester({2}));
    // Unbound choices show their subject.
    EXPECT_EQ(GetKurswahlText(Anna), QStringLiteral("E, M"));
    EXPECT_EQ(GetGewaehlteKurswahlText(Anna, 3), QString());
    // A choice found through the student's lessons shows the course.
    SetzeKurswahlKurs(Anna, e, E1a, false);
    e->SetKurs(nullptr);
    EXPECT_EQ(GetKurswahlKurs(e), E1a);
    EXPECT_EQ(GetKurswahlKursText(e, false, nullptr), GetVeranstaltungBezeichnung(E1a, false, false, true));
    EXPECT_EQ(GetKurswahlKursText(nullptr, true, nullptr), QString());
}

TEST_F(uPlaneintraege_Kurswahlen, CourseSizesPartsAndNames)
{
    E1a->Schueler()->Add(Anna);
    E1a->Schueler()->Add(Ben);
    E1a->SetOptimum(3.5f);
    EXPECT_EQ(GetKursAbweichung(E1a), -1);
    E1a->SetOptimum(0.5f);
    EXPECT_EQ(GetKursAbweichung(E1a), 1);

    // E1b has the same course and teacher as E1a, which Q1 lists first.
    EXPECT_TRUE(IstErsterKursteil(Q1, E1a));
    EXPECT_FALSE(IstErsterKursteil(Q1, E1b));
    EXPECT_TRUE(IstErsterKursteil(Q1, E2));
    EXPECT_FALSE(IstErsterKursteil(Q2, E1a));

    EXPECT_EQ(GetStufeKlassenAnzahl(11), 2);
    EXPECT_EQ(GetStufeKlassenAnzahl(5), 1);
    EXPECT_EQ(GetStufeKlassenAnzahl(7), 0);

    // Class text, subject and position in the first class's lessons.
    EXPECT_EQ(GetKursBlockName(E1b), QStringLiteral("Q1/E/1"));
    EXPECT_EQ(GetKursBlockName(MQ), QStringLiteral("Q1/M/3"));
    TZETVeranstaltung* ohneKlasse = B->Veranstaltung(M, {}, {KRA});
    EXPECT_EQ(GetKursBlockName(ohneKlasse), QStringLiteral("M/1"));
    TZETVeranstaltung* ohneFach = B->Veranstaltung(nullptr, {Q1}, {KRA});
    EXPECT_EQ(GetKursBlockName(ohneFach), QStringLiteral("Q1/4"));
    EXPECT_EQ(GetKursBlockName(B->Veranstaltung(nullptr, {}, {KRA})), QString());
}

} // namespace tuPlaneintraege_Kurswahlen_
