#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the master-data issue.

void TZETRaum::SetTeams(const TZETTeamsliste* Value)
{
    if (Value != FTeams)
        FTeams->Assign(Value);
}

void TZETRaum::SetAusstattungen(const TZETAusstattungsliste* Value)
{
    if (Value != FAusstattungen)
        FAusstattungen->Assign(Value);
}

void TZETRaum::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FTeams = NewDataList<TZETTeamsliste>(this, false);
    FAusstattungen = NewDataList<TZETAusstattungsliste>(this, true);
}

void TZETRaum::FreeProperties()
{
    Release(FAusstattungen);
    FAusstattungen = nullptr;
    Release(FTeams);
    FTeams = nullptr;
    TZETPlanobjekt::FreeProperties();
}

void TZETRaum::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
}

void TZETRaum::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
}

void TZETFach::SetRaeume(const TZETRaumliste* Value)
{
    if (Value != FRaeume)
        FRaeume->Assign(Value);
}

void TZETFach::SetTeams(const TZETTeamsliste* Value)
{
    if (Value != FTeams)
        FTeams->Assign(Value);
}

void TZETFach::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FRaeume = NewDataList<TZETRaumliste>(this, false);
    FTeams = NewDataList<TZETTeamsliste>(this, false);
}

void TZETFach::FreeProperties()
{
    Release(FTeams);
    FTeams = nullptr;
    Release(FRaeume);
    FRaeume = nullptr;
    TZETPlanobjekt::FreeProperties();
}

void TZETFach::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
}

void TZETFach::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
}

void TZETRessourcenvorgabe::InitProperties()
{
    TZETBasisObject::InitProperties();
}

void TZETRessourcenvorgabe::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETRessourcenvorgabe::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETAusstattung::InitProperties()
{
    TZETRessourcenvorgabe::InitProperties();
}

void TZETAusstattung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETRessourcenvorgabe::ReadProperties(AReader);
}

void TZETAusstattung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETRessourcenvorgabe::WriteProperties(AWriter);
}

TZETRaum* TZETRaumliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETRaum>(TMarletDataList::GetItem(Index));
}

QString TZETRaumliste::GetListDisplayName() const
{
    return QStringLiteral("Raumliste");
}

TZETFach* TZETFachliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETFach>(TMarletDataList::GetItem(Index));
}

QString TZETFachliste::GetListDisplayName() const
{
    return QStringLiteral("Fachliste");
}

TZETRessourcenvorgabe* TZETRessourcenvorgaben::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETRessourcenvorgabe>(TMarletDataList::GetItem(Index));
}

QString TZETRessourcenvorgaben::GetListDisplayName() const
{
    return QStringLiteral("Ressourcenvorgaben");
}

TZETAusstattung* TZETAusstattungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAusstattung>(TMarletDataList::GetItem(Index));
}

QString TZETAusstattungsliste::GetListDisplayName() const
{
    return QStringLiteral("Ausstattungsliste");
}
