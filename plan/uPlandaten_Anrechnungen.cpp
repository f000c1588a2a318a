#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the changes, absences and totals issue.

void TZETAnrechnung::InitProperties()
{
    TZETBasisObject::InitProperties();
    FStart = 0;
    FEnde = 0;
    FBemerkung = QString();
    FStunden = 0;
    FLehrer = nullptr;
    FFehlzeit = nullptr;
    FAenderung = nullptr;
}

void TZETAnrechnung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETAnrechnung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETAnrechnung* TZETAnrechnungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAnrechnung>(TMarletDataList::GetItem(Index));
}

QString TZETAnrechnungsliste::GetListDisplayName() const
{
    return QStringLiteral("Anrechnungsliste");
}

// Interim order (start); the totals issue gives the full order.
int32_t TZETAnrechnungsliste::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    const double a = static_cast<TZETAnrechnung*>(Item1)->Start();
    const double b = static_cast<TZETAnrechnung*>(Item2)->Start();
    return a < b ? -1 : (a > b ? 1 : 0);
}
