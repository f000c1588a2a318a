#pragma once
// A small school for the tests of changes and absences: three weekly
// lessons with their own teachers and a supervision, built fresh for each
// test, with "now" at Wednesday 10 September 2025 10:00.
#include "tests/plan/PlanFixture.h"

namespace plantests {

// Two weekly lessons and a lesson of two classes:
//   L1: M, 5a, MUE, R1 - T1 Monday 08:00-08:45
//   L2: D, 5b, SCH, R2 - T2 Tuesday 08:00-08:45
//   L3: SP, 5a and 5b, KRA, R3 - T3 Wednesday 08:00-08:45
// and a supervision of SCH on Monday 08:45-08:50.
struct TAenderungenFixture : TPlanFixture
{
    TZETKlasse* K5a = nullptr;
    TZETKlasse* K5b = nullptr;
    TZETLehrer* MUE = nullptr;
    TZETLehrer* SCH = nullptr;
    TZETLehrer* KRA = nullptr;
    TZETRaum* R1 = nullptr;
    TZETRaum* R2 = nullptr;
    TZETRaum* R3 = nullptr;
    TZETFach* M = nullptr;
    TZETFach* D = nullptr;
    TZETVeranstaltung* L1 = nullptr;
    TZETVeranstaltung* L2 = nullptr;
    TZETVeranstaltung* L3 = nullptr;
    TZETTermin* T1 = nullptr;
    TZETTermin* T2 = nullptr;
    TZETTermin* T3 = nullptr;
    TZETAufsicht* A = nullptr;
    // Monday 15 September 2025, week 3.
    const double Montag = Datum(2025, 9, 15);

    void SetUp() override
    {
        B.Zeitraum(Datum(2025, 9, 1), Datum(2026, 7, 31))
            .Planwoche(TZETDay::zetMonday, TZETDay::zetFriday)
            .Raster(1, {{QStringLiteral("1"), Uhr(8, 0), Uhr(8, 45)}});
        K5a = B.Klasse(QStringLiteral("5a"));
        K5b = B.Klasse(QStringLiteral("5b"));
        MUE = B.Lehrer(QStringLiteral("MUE"));
        SCH = B.Lehrer(QStringLiteral("SCH"));
        KRA = B.Lehrer(QStringLiteral("KRA"));
        R1 = B.Raum(QStringLiteral("R1"));
        R2 = B.Raum(QStringLiteral("R2"));
        R3 = B.Raum(QStringLiteral("R3"));
        M = B.Fach(QStringLiteral("M"));
        D = B.Fach(QStringLiteral("D"));
        TZETFach* sp = B.Fach(QStringLiteral("SP"));
        L1 = B.Veranstaltung(M, {K5a}, {MUE}, {R1});
        L2 = B.Veranstaltung(D, {K5b}, {SCH}, {R2});
        L3 = B.Veranstaltung(sp, {K5a, K5b}, {KRA}, {R3});
        T1 = B.Termin(L1, TZETDay::zetMonday, Uhr(8, 0), Uhr(8, 45));
        T2 = B.Termin(L2, TZETDay::zetTuesday, Uhr(8, 0), Uhr(8, 45));
        T3 = B.Termin(L3, TZETDay::zetWednesday, Uhr(8, 0), Uhr(8, 45));
        // The builder gives appointments the lesson's rooms; the teachers
        // of an appointment are its own.
        T1->Lehrer()->Add(MUE);
        T2->Lehrer()->Add(SCH);
        T3->Lehrer()->Add(KRA);
        A = B.Aufsicht(B.Aufsichtsbereich(QStringLiteral("HOF")), SCH, TZETDay::zetMonday, Uhr(8, 45),
                       Uhr(8, 50));
    }
};

} // namespace plantests
