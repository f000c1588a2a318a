#include "app/uShellUser.h"

#include "views/uOptions.h"
#include "plan/uPlandaten_Lehrer.h"
#include "plan/uPlandaten_Plan.h"

namespace uShellUser_ {
TOfflineShellUser gOfflineUser;
TShellUser* gShellUser = nullptr;
} // namespace uShellUser_

void TOfflineShellUser::UpdateCurrentUser()
{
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
    uShellUser_::gShellUser = AUser;
}
