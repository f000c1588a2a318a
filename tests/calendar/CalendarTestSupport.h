#pragma once
// Helpers of the calendar tests.
#include "plan/PlanOptions.h"
#include "plan/uDetailkalender.h"

namespace calendartest {

// Options that give plan logic the test's list of additional calendars.
class TDetailOptions : public platform::TPlanOptions
{
public:
    TZETDetailkalenderListe* List = nullptr;
    TZETDetailkalenderListe* Detailkalender() const override { return List; }
};

} // namespace calendartest
