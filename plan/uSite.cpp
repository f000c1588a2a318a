#include "plan/uSite.h"

#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the calendar, resources and site issue.

void TZETSiteInfo::FreeProperties()
{
    Release(FBesitzer);
    FBesitzer = nullptr;
    TMarletDataStorage::FreeProperties();
}

void TZETSiteInfo::InitProperties()
{
    TMarletDataStorage::InitProperties();
    FBesitzer = NewDataObject<TZETBesitzer>(this);
}

void TZETSiteInfo::ReadProperties(TMarletDataObjectReader& AReader)
{
    TMarletDataStorage::ReadProperties(AReader);
}

void TZETSiteInfo::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TMarletDataStorage::WriteProperties(AWriter);
}

QString TZETSiteInfo::GetDefaultFileName() const
{
    return QString();
}
