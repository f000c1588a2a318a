#include "plan/uZusatzkalender.h"

#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the calendar, resources and site issue.

void TZETZusatzkalender::Reset()
{
    TZETDataStorage::Reset();
}

void TZETZusatzkalender::FreeProperties()
{
    Release(FEintraege);
    FEintraege = nullptr;
    Release(FAufgaben);
    FAufgaben = nullptr;
    TZETDataStorage::FreeProperties();
}

void TZETZusatzkalender::InitProperties()
{
    TZETDataStorage::InitProperties();
    FAufgaben = NewDataList<TZETAufgabenListe>(this, true);
    FEintraege = NewDataList<TZETKalenderEintragList>(this, true);
}

void TZETZusatzkalender::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDataStorage::ReadProperties(AReader);
}

void TZETZusatzkalender::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDataStorage::WriteProperties(AWriter);
}
