/*
 * Decides whether a plan object is shown, by joining the building test and the group test in
 * CanDisplay. Options and plan are read again at each test, so a changed option takes effect at
 * the next one without any notice. Teams() refills one shared list, so a pointer it returned
 * earlier shows the new contents after the next call. ViewFilter() gives null before
 * InitializeFilter and after FinalizeFilter.
 */
#include "views/uFilter.h"

#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"
#include "views/uDialogUtils.h"
#include "views/uOptions.h"

#include <memory>

namespace uFilter_ {
std::unique_ptr<TZETFilter> GViewFilter;
} // namespace uFilter_

TZETFilter::TZETFilter(TZETPlan* APlan)
    : FPlan(APlan)
    , FTeams(NewDataList<TZETTeamsliste>(nullptr, false))
{
}

TZETFilter::~TZETFilter() = default;

TZETPlan* TZETFilter::FilterPlan() const
{
    return FPlan ? FPlan : GetPlan();
}

TZETGebaeude* TZETFilter::Gebaeude() const
{
    const TTesmarOptions* options = GetOptions();
    TZETPlan* plan = FilterPlan();
    if (!options || !plan || !options->NurGebaeude())
        return nullptr;
    return DataCast<TZETGebaeude>(plan->Gebaeude()->Find(options->GebaeudeFilter(), false, true));
}

TZETTeamsliste* TZETFilter::Teams()
{
    // The list is a member reused between calls: without clearing, groups of the last read would
    // remain after TeamOnly is switched off.
    FTeams->Clear();
    const TTesmarOptions* options = GetOptions();
    TZETPlan* plan = FilterPlan();
    // A filter is read while views paint: codes without a group are left
    // out instead of asking whether to create them.
    if (options && plan && options->NurTeam())
        ParseStammobjektListe(plan->Teams(), options->TeamFilter(), FTeams.get(), false);
    return FTeams.get();
}

bool TZETFilter::CanDisplay(const TZETPlanobjekt* APlanobjekt)
{
    if (!APlanobjekt || APlanobjekt->NichtVerfuegbar())
        return false;
    if (!IstImGebaeude(APlanobjekt, Gebaeude()))
        return false;
    const TZETTeamsliste* teams = Teams();
    return teams->Count() == 0 || GehoertZuTeams(APlanobjekt, teams);
}

TZETFilter* ViewFilter()
{
    return uFilter_::GViewFilter.get();
}

void InitializeFilter()
{
    uFilter_::GViewFilter = std::make_unique<TZETFilter>();
}

void FinalizeFilter()
{
    uFilter_::GViewFilter.reset();
}
