#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the master-data issue.

void TZETTeam::InitProperties()
{
    TZETStammobjekt::InitProperties();
}

void TZETTeam::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
}

void TZETTeam::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
}

void TZETGebaeude::InitProperties()
{
    TZETStammobjekt::InitProperties();
}

void TZETGebaeude::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
}

void TZETGebaeude::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
}

void TZETAufsichtsbereich::SetAufsichten(const TZETAufsichtsliste* Value)
{
    if (Value != FAufsichten)
        FAufsichten->Assign(Value);
}

void TZETAufsichtsbereich::SetRaeume(const TZETRaumliste* Value)
{
    if (Value != FRaeume)
        FRaeume->Assign(Value);
}

void TZETAufsichtsbereich::SetTeams(const TZETTeamsliste* Value)
{
    if (Value != FTeams)
        FTeams->Assign(Value);
}

void TZETAufsichtsbereich::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FAufsichten = NewDataList<TZETAufsichtsliste>(this, true);
    FRaeume = NewDataList<TZETRaumliste>(this, false);
    FTeams = NewDataList<TZETTeamsliste>(this, false);
    FZeitrahmen = nullptr;
}

void TZETAufsichtsbereich::FreeProperties()
{
    Release(FTeams);
    FTeams = nullptr;
    Release(FRaeume);
    FRaeume = nullptr;
    Release(FAufsichten);
    FAufsichten = nullptr;
    TZETStammobjekt::FreeProperties();
}

void TZETAufsichtsbereich::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
}

void TZETAufsichtsbereich::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
}

void TZETPeriode::SetPerioden(const TZETPeriodenliste* Value)
{
    if (Value != FPerioden)
        FPerioden->Assign(Value);
}

void TZETPeriode::InitProperties()
{
    TZETStammobjekt::InitProperties();
    FStart = 0;
    FEnde = 0;
    FFaktor = 1.0f;
    FFaktor2 = 1.0f;
    FWochen = TZETWeeks();
    FTeam = nullptr;
    FPerioden = NewDataList<TZETPeriodenliste>(this, false);
}

void TZETPeriode::FreeProperties()
{
    Release(FPerioden);
    FPerioden = nullptr;
    TZETStammobjekt::FreeProperties();
}

void TZETPeriode::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
}

void TZETPeriode::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
}

void TZETZeitraum::InitProperties()
{
    TZETStammobjekt::InitProperties();
}

void TZETZeitraum::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETStammobjekt::ReadProperties(AReader);
}

void TZETZeitraum::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETStammobjekt::WriteProperties(AWriter);
}

void TZETPositionsschema::InitProperties()
{
    TZETBasisObject::InitProperties();
}

void TZETPositionsschema::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETPositionsschema::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETTeam* TZETTeamsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETTeam>(TMarletDataList::GetItem(Index));
}

QString TZETTeamsliste::GetListDisplayName() const
{
    return QStringLiteral("Teamliste");
}

TZETGebaeude* TZETGebaeudeliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETGebaeude>(TMarletDataList::GetItem(Index));
}

QString TZETGebaeudeliste::GetListDisplayName() const
{
    return QStringLiteral("Gebäudeliste");
}

TZETAufsichtsbereich* TZETAufsichtsbereichsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAufsichtsbereich>(TMarletDataList::GetItem(Index));
}

QString TZETAufsichtsbereichsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Aufsichtsbereiche");
}

TZETPeriode* TZETPeriodenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETPeriode>(TMarletDataList::GetItem(Index));
}

QString TZETPeriodenliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Perioden");
}

TZETZeitraum* TZETZeitraumliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZeitraum>(TMarletDataList::GetItem(Index));
}

QString TZETZeitraumliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Zeiträume");
}

TZETPositionsschema* TZETPositionsschemata::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETPositionsschema>(TMarletDataList::GetItem(Index));
}

QString TZETPositionsschemata::GetListDisplayName() const
{
    return QStringLiteral("Positionsschema-Liste\"");
}
