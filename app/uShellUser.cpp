/*
 * Answers who the current user is and what they may do, either from the plan-server rights or from
 * the offline defaults. `ShellUser` returns the installed user or the offline one, and so never
 * null. `UpdateCurrentUser` has to run after the plan or the user key changes, because the offline
 * teacher is remembered between calls.
 */
#include "app/uShellUser.h"

#include "views/uOptions.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"
#include "remote/uRechte.h"

namespace uShellUser_ {
TOfflineShellUser gOfflineUser;
TShellUser* gShellUser = nullptr;
TRightsShellUser gRightsUser;
} // namespace uShellUser_

bool TRightsShellUser::HasRight(const QString& APolicyName, int32_t APolicyValue) const
{
    // The leading `::` reaches the global function; without it the method would call itself.
    return ::HasRight(APolicyName, APolicyValue);
}

bool TRightsShellUser::MayChangeOwnPassword() const
{
    return ::MayChangeOwnPassword();
}

void TRightsShellUser::UpdateCurrentUser()
{
    const TTesmarOptions* options = GetOptions();
    ::UpdateCurrentUser(GetPlan(), options ? options->UserKey() : QString());
    // Without options the structure's own defaults go to `UpdateEnabledViews`.
    TZETViewVisibility visibility;
    if (options) {
        visibility.DataViewVisible = options->DataViewVisible();
        visibility.CalendarViewVisible = options->CalendarViewVisible();
        visibility.MatrixViewVisible = options->MatrixViewVisible();
        visibility.TimetableViewVisible = options->TimetableViewVisible();
        visibility.StandInViewVisible = options->StandInViewVisible();
        visibility.CourseplanViewVisible = options->CourseplanViewVisible();
    }
    UpdateEnabledViews(visibility);
}

TZETLehrer* TRightsShellUser::CurrentLehrer() const
{
    return ::CurrentLehrer();
}

TZETSchueler* TRightsShellUser::CurrentSchueler() const
{
    return ::CurrentSchueler();
}

TRightsShellUser* RightsShellUser()
{
    return &uShellUser_::gRightsUser;
}

void TOfflineShellUser::UpdateCurrentUser()
{
    // Cleared first, so that no early return leaves a teacher of an earlier plan behind.
    FLehrer = nullptr;
    const TZETPlan* plan = GetPlan();
    const TTesmarOptions* options = GetOptions();
    if (!plan || !options || options->UserKey().trimmed().isEmpty())
        return;
    FLehrer = dynamic_cast<TZETLehrer*>(plan->Lehrer()->Find(options->UserKey(), false, true));
}

TShellUser* ShellUser()
{
    return uShellUser_::gShellUser ? uShellUser_::gShellUser : &uShellUser_::gOfflineUser;
}

void SetShellUser(TShellUser* AUser)
{
    // Not owned: an installed user must be replaced, or reset with null, before it is destroyed.
    uShellUser_::gShellUser = AUser;
}
