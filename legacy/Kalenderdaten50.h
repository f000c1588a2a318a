#pragma once
// The calendar of a version-5 plan: free times (holidays, free days,
// events) and the weekend days.
#include "legacy/Toolbox.h"

#include <QString>

#include <array>

class TZETPlan;

enum class TFreizeitArt : uint8_t { faKeine, faWochenende, faFerien, faFeiertag, faFrei, faEreignis };

class TFreizeit5 : public TObject5
{
public:
    double FVonDatum = 0, FBisDatum = 0;
    int32_t FVonPos = -1, FBisPos = -1;
    TFreizeitArt FArt = TFreizeitArt::faFrei;
    QString FBemerkung;

    void Load(TZetValueReader& Reader);
};

class TFreizeiten5 : public TObjectContainer
{
public:
    TFreizeiten5();
    TFreizeit5* Entry(int AIndex) const { return ItemAs<TFreizeit5>(AIndex); }
};

class TKalender5
{
public:
    TFreizeiten5 FFreizeiten;
    std::array<bool, 8> FWochenende{};
    TFileStatus FStatus = TFileStatus::fsNotExist;
    bool FSharing = false;

    void Load(TZetValueReader& Reader);
    // A calendar file of the same layout; an empty name does nothing.
    void LoadFromFile(const QString& AFileName);
    // The free times as lesson-free, all-day calendar entries of the plan.
    void ConvertTo6(TZETPlan* APlan) const;
};
