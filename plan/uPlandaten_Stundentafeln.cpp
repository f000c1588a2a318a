#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the master-data issue.

void TZETStundentafel::SetEintraege(const TZETStundentafelEintragsliste* Value)
{
    if (Value != FEintraege)
        FEintraege->Assign(Value);
}

void TZETStundentafel::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FTeam = nullptr;
    FEintraege = NewDataList<TZETStundentafelEintragsliste>(this, true);
}

void TZETStundentafel::FreeProperties()
{
    Release(FEintraege);
    FEintraege = nullptr;
    TZETStammobjekt::FreeProperties();
}

void TZETStundentafel::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
}

void TZETStundentafel::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
}

void TZETStundentafelEintrag::InitProperties()
{
    TZETBasisObject::InitProperties();
}

void TZETStundentafelEintrag::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETStundentafelEintrag::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETFachkombination::SetFaecher(const TZETFachkombinationeintragliste* Value)
{
    if (Value != FFaecher)
        FFaecher->Assign(Value);
}

void TZETFachkombination::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FFaecher = NewDataList<TZETFachkombinationeintragliste>(this, true);
}

void TZETFachkombination::FreeProperties()
{
    Release(FFaecher);
    FFaecher = nullptr;
    TZETStammobjekt::FreeProperties();
}

void TZETFachkombination::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
}

void TZETFachkombination::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
}

void TZETFachkombinationEintrag::InitProperties()
{
    TZETBasisObject::InitProperties();
}

void TZETFachkombinationEintrag::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETFachkombinationEintrag::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETStundentafel* TZETStundentafelliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETStundentafel>(TMarletDataList::GetItem(Index));
}

QString TZETStundentafelliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Stundentafeln");
}

TZETStundentafelEintrag* TZETStundentafelEintragsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETStundentafelEintrag>(TMarletDataList::GetItem(Index));
}

QString TZETStundentafelEintragsliste::GetListDisplayName() const
{
    return QStringLiteral("Stundentafeleinträge");
}

TZETFachkombinationEintrag* TZETFachkombinationeintragliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETFachkombinationEintrag>(TMarletDataList::GetItem(Index));
}

QString TZETFachkombinationeintragliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Fachkombinationeinträge");
}
