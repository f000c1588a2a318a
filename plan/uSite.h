#pragma once
// The site information: the identity of the school that runs the program on
// this computer, kept in the site file beside the plans, from which plans
// still carrying the placeholder owner take their owner; and the standard
// labels of a new plan.
#include <QString>

#include "foundation/MarletDataObjects.h"

class TZETBesitzer;
class TZETPlan;

class TZETSiteInfo : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TZETSiteInfo, TMarletDataStorage, "TZETSiteInfo")
public:
    // Created with the storage and kept as long as it lives.
    TZETBesitzer* Besitzer() const { return FBesitzer; }

    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // The installation paths' site file.
    QString GetDefaultFileName() const override;

protected:
    TZETSiteInfo() = default;

private:
    TZETBesitzer* FBesitzer = nullptr;
};

// The process-wide site information; none before unit initialisation.
TZETSiteInfo* GetSiteInfo();

// Makes a new site information the process-wide one and loads it from its
// default file (or from AFileName). A missing file leaves the owner empty; a
// file that cannot be read gives an empty, unloaded site information and
// no message.
void LoadSiteInfo();
void LoadSiteInfo(const QString& AFileName);

// Resets the plan settings' labels to the 20 standard labels.
void SetStandardBezeichnungen(TZETPlan* Plan);

// Copies the site owner into the owner of the process-wide plan when that
// owner still carries the placeholder name.
void UpdateBesitzer();
// The same routine for the version-5 import, which builds into a plan of its
// own before that replaces the open one: APlan, or the process-wide plan.
void UpdatePlanBesitzer(TZETPlan* APlan = nullptr);

void InitializeSite();
void FinalizeSite();
