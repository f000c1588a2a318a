#pragma once
// The site information: the school's owner record kept in the site file
// beside the plans, from which new plans take their owner.
//
// Skeleton: to be filled in by the calendar, resources and site issue.
#include "foundation/MarletDataObjects.h"

class TZETBesitzer;

class TZETSiteInfo : public TMarletDataStorage
{
    MARLET_DATA_CLASS(TZETSiteInfo, TMarletDataStorage, "TZETSiteInfo")
public:
    TZETBesitzer* Besitzer() const { return FBesitzer; }

    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    QString GetDefaultFileName() const override;

protected:
    TZETSiteInfo() = default;

private:
    TZETBesitzer* FBesitzer = nullptr;
};
