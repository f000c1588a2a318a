#pragma once
// Shared by the printing tests on the fixture school.
#include "plan/uPlandaten.h"
#include "tests/plan/PlanFixture.h"

namespace printing_test {

// The appointments of the standard school take their lesson's teachers, as
// the teachers' plans and lists find them there.
inline void TermineMitLehrern(const plantests::TStandardSchule& S)
{
    for (TZETTermin* t : {S.MathAMo, S.MathAMi, S.DeutschADi, S.SportABDo, S.MathBFr}) {
        const TZETLehrerliste* lehrer = t->Veranstaltung()->Lehrer();
        for (int32_t i = 0; i < lehrer->Count(); ++i)
            t->Lehrer()->Add(lehrer->GetItem(i));
    }
}

} // namespace printing_test
