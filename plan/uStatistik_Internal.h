#pragma once
// Settings reads shared by the sources of the statistics unit.
#include "plan/uPlandaten.h"

namespace uStatistik_Intern {

inline const TZETEinstellungen* Einstellungen(const TZETPlan* Plan)
{
    return Plan ? Plan->Einstellungen() : nullptr;
}

inline TZETStatistikArt StatistikArt(const TZETPlan* Plan)
{
    const TZETEinstellungen* e = Einstellungen(Plan);
    return e ? e->StatistikArt() : TZETStatistikArt::saTagesbezogen;
}

// How many weeks the year counts; 0 without settings.
inline float WochenAnzahl(const TZETPlan* Plan)
{
    const TZETEinstellungen* e = Einstellungen(Plan);
    return e ? e->StatistikWochenAnzahl() : 0;
}

inline bool LehrerWertFaktoren(const TZETPlan* Plan)
{
    const TZETEinstellungen* e = Einstellungen(Plan);
    return e && e->LehrerWertFaktoren();
}

} // namespace uStatistik_Intern
