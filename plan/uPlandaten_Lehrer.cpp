#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the master-data issue.

void TZETLehrer::SetTeams(const TZETTeamsliste* Value)
{
    if (Value != FTeams)
        FTeams->Assign(Value);
}

void TZETLehrer::SetAufsichten(const TZETAufsichtsliste* Value)
{
    if (Value != FAufsichten)
        FAufsichten->Assign(Value);
}

void TZETLehrer::SetFaecher(const TZETLehrerfachliste* Value)
{
    if (Value != FFaecher)
        FFaecher->Assign(Value);
}

void TZETLehrer::SetLehrerSoll(const TZETLehrerSollAenderungsListe* Value)
{
    if (Value != FLehrerSoll)
        FLehrerSoll->Assign(Value);
}

void TZETLehrer::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FTeams = NewDataList<TZETTeamsliste>(this, false);
    FAufsichten = NewDataList<TZETAufsichtsliste>(this, false);
    FFaecher = NewDataList<TZETLehrerfachliste>(this, true);
    FLehrerSoll = NewDataList<TZETLehrerSollAenderungsListe>(this, true);
    FMittelname = QString();
    FNachname = QString();
    FVorname = QString();
    FTitel = QString();
    FGeschlecht = 0;
    FPersonalnummer = QString();
}

void TZETLehrer::FreeProperties()
{
    Release(FLehrerSoll);
    FLehrerSoll = nullptr;
    Release(FFaecher);
    FFaecher = nullptr;
    Release(FAufsichten);
    FAufsichten = nullptr;
    Release(FTeams);
    FTeams = nullptr;
    TZETPlanobjekt::FreeProperties();
}

void TZETLehrer::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
}

void TZETLehrer::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
}

void TZETLehrerfach::InitProperties()
{
    TZETBasisObject::InitProperties();
    FFach = nullptr;
}

void TZETLehrerfach::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETLehrerfach::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETLehrerSollAenderung::InitProperties()
{
    TZETBasisObject::InitProperties();
}

void TZETLehrerSollAenderung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETLehrerSollAenderung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETLehrer* TZETLehrerliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETLehrer>(TMarletDataList::GetItem(Index));
}

QString TZETLehrerliste::GetListDisplayName() const
{
    return QStringLiteral("Lehrerliste");
}

TZETLehrerfach* TZETLehrerfachliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETLehrerfach>(TMarletDataList::GetItem(Index));
}

QString TZETLehrerfachliste::GetListDisplayName() const
{
    return QStringLiteral("Lehrerfachliste");
}

TZETLehrerSollAenderung* TZETLehrerSollAenderungsListe::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETLehrerSollAenderung>(TMarletDataList::GetItem(Index));
}

QString TZETLehrerSollAenderungsListe::GetListDisplayName() const
{
    return QStringLiteral("Lehrer-Soll-Änderungsliste");
}
