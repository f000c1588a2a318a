#pragma once
// Helpers of the calendar tests.
#include <QString>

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

// The message of the E that AFunction raises; a marker text when none.
template <class E, class F>
QString MessageOf(F AFunction)
{
    try {
        AFunction();
    } catch (const E& e) {
        return e.Message();
    }
    return QStringLiteral("<nothing raised>");
}

} // namespace calendartest
