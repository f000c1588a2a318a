#pragma once
// Courses and course choices in the program's own plan (the course and
// block routines read the loaded plan): grade 11 with classes Q1 (in its
// second semester) and Q2, class 5a of grade 5; students Anna and Ben in Q1;
// English course 1 in two parts E1a and E1b (both MUE), English course 2 (E2,
// SCH), mathematics course 1 (MQ, KRA), all of Q1. Lesson labels keep their
// case.
#include <gtest/gtest.h>

#include <memory>

#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixture.h"

namespace plantests {

struct TKurswahlFixture : ::testing::Test
{
    TDeutscheSprache Sprache;
    std::unique_ptr<TPlanBuilder> B;
    TZETKlasse* Q1 = nullptr;
    TZETKlasse* Q2 = nullptr;
    TZETKlasse* K5a = nullptr;
    TZETSchueler* Anna = nullptr;
    TZETSchueler* Ben = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETLehrer* SCH = nullptr;
    TZETLehrer* KRA = nullptr;
    TZETFach* E = nullptr;
    TZETFach* M = nullptr;
    TZETVeranstaltung* E1a = nullptr;
    TZETVeranstaltung* E1b = nullptr;
    TZETVeranstaltung* E2 = nullptr;
    TZETVeranstaltung* MQ = nullptr;

    void SetUp() override
    {
        B = std::make_unique<TPlanBuilder>(GetPlan());
        B->Einstellungen()->SetStandardKursartLowerCase(false);
        Q1 = B->Klasse(QStringLiteral("Q1"));
        Q1->SetStufe(11);
        Q1->SetHalbjahr(2);
        Q2 = B->Klasse(QStringLiteral("Q2"));
        Q2->SetStufe(11);
        K5a = B->Klasse(QStringLiteral("5a"));
        K5a->SetStufe(5);
        Anna = B->Schueler(Q1, QStringLiteral("Berg"), QStringLiteral("Anna"));
        Ben = B->Schueler(Q1, QStringLiteral("Adler"), QStringLiteral("Ben"));
        MUE = B->Lehrer(QStringLiteral("MUE"));
        SCH = B->Lehrer(QStringLiteral("SCH"));
        KRA = B->Lehrer(QStringLiteral("KRA"));
        E = B->Fach(QStringLiteral("E"));
        M = B->Fach(QStringLiteral("M"));
        E1a = Kurs(E, 1, MUE);
        E1b = Kurs(E, 1, MUE);
        E2 = Kurs(E, 2, SCH);
        MQ = Kurs(M, 1, KRA);
    }
    void TearDown() override
    {
        B.reset();
        GetPlan()->Reset();
    }

    TZETVeranstaltung* Kurs(TZETFach* AFach, int32_t AKursNr, TZETLehrer* ALehrer)
    {
        TZETVeranstaltung* v = B->Veranstaltung(AFach, {Q1}, {ALehrer});
        v->SetKursNr(AKursNr);
        return v;
    }
    // A choice of the student for the subject, chosen in the given semesters.
    static TZETKurswahl* Wahl(TZETSchueler* ASchueler, TZETFach* AFach, TZETGewaehlt AGewaehlt,
                              int32_t AKursNr = -1)
    {
        auto* k = NewDataObject<TZETKurswahl>(ASchueler->Kurswahlen());
        k->SetFach(AFach);
        k->SetGewaehlt(AGewaehlt);
        k->SetKursNr(AKursNr);
        ASchueler->Kurswahlen()->Add(k);
        return k;
    }
    static TZETGewaehlt Semester(std::initializer_list<int> AHalbjahre)
    {
        TZETGewaehlt g;
        for (int h : AHalbjahre)
            g.Include(h);
        return g;
    }
};

} // namespace plantests
