#pragma once
// The building and group filter of the viewer's screens: which plan objects
// they show, by the options BuildingOnly/Building and TeamOnly/Team. One
// process-wide instance, the view filter, exists between the views
// library's start-up and shut-down.
#include "foundation/MarletDataObjects.h"

class TZETGebaeude;
class TZETPlan;
class TZETPlanobjekt;
class TZETTeamsliste;

class TZETFilter
{
public:
    // Reads the open plan, or APlan when given (tests).
    explicit TZETFilter(TZETPlan* APlan = nullptr);
    ~TZETFilter();
    TZETFilter(const TZETFilter&) = delete;
    TZETFilter& operator=(const TZETFilter&) = delete;

    // The building of the option Building (whole code, case-sensitive,
    // blanks ignored) while BuildingOnly is on; nil otherwise or when no
    // building has that code.
    TZETGebaeude* Gebaeude() const;
    // Refilled on every read: the groups named by the comma-separated codes
    // of the option Team while TeamOnly is on, else empty. References only.
    TZETTeamsliste* Teams();
    // Not unavailable, in the filter building (classes and rooms only) and
    // in one of the filter groups (any, when there are none).
    bool CanDisplay(const TZETPlanobjekt* APlanobjekt);

private:
    TZETPlan* FilterPlan() const;

    TZETPlan* FPlan;
    TMarletDataPtr<TZETTeamsliste> FTeams;
};

// The view filter; nil outside the views library's lifetime.
TZETFilter* ViewFilter();

void InitializeFilter();
void FinalizeFilter();
