#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the appointments and time frames issue.

void TZETZeitrahmen::SetMarkierungen(const TZETZeitrahmenmarkierungsliste* Value)
{
    if (Value != FMarkierungen)
        FMarkierungen->Assign(Value);
}

void TZETZeitrahmen::SetZeilen(const TZETZeitrahmenzeilenliste* Value)
{
    if (Value != FZeilen)
        FZeilen->Assign(Value);
}

void TZETZeitrahmen::SetPositionsschemata(const TZETPositionsschemata* Value)
{
    if (Value != FPositionsschemata)
        FPositionsschemata->Assign(Value);
}

float TZETZeitrahmen::MinutenProEinheit() const
{
    return float(FMinutenProStd) / float(FEinheitenProStd != 0 ? FEinheitenProStd : 1);
}

void TZETZeitrahmen::InitProperties()
{
    TZETBasisObject::InitProperties();
    FBemerkung = QString();
    FEinheitenProStd = 1;
    FDefaultStdSichtbar = 10;
    FKuerzel = QString();
    FMarkierungen = NewDataList<TZETZeitrahmenmarkierungsliste>(this, true);
    FMinutenProStd = 45;
    FStdProTag = 10;
    FVormittagBisStd = 6;
    FZeilen = NewDataList<TZETZeitrahmenzeilenliste>(this, true);
    FPositionsschemata = NewDataList<TZETPositionsschemata>(this, true);
    FBookAdaptive = true;
    FTerminPassgenau = false;
    FKeinePauseInTermin = false;
    FDoppelStdPosBeachten = false;
}

void TZETZeitrahmen::FreeProperties()
{
    Release(FPositionsschemata);
    FPositionsschemata = nullptr;
    Release(FZeilen);
    FZeilen = nullptr;
    Release(FMarkierungen);
    FMarkierungen = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETZeitrahmen::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETZeitrahmen::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETZeitrahmenzeile::InitProperties()
{
    TZETBasisObject::InitProperties();
    FBezeichnung = QString();
    FDoppelStd = false;
    FEnde = 0;
    FStart = 0;
    FTrennlinienfarbe = 536870911;
}

void TZETZeitrahmenzeile::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETZeitrahmenzeile::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETZeitrahmenmarkierung::InitProperties()
{
    TZETBasisObject::InitProperties();
    FFarbe = 536870911;
    FUnterzeile = 0;
    FZeile = 0;
}

void TZETZeitrahmenmarkierung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETZeitrahmenmarkierung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETZeitrahmenzeile* TZETZeitrahmenzeilenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZeitrahmenzeile>(TMarletDataList::GetItem(Index));
}

QString TZETZeitrahmenzeilenliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Zeilen");
}

TZETZeitrahmenmarkierung* TZETZeitrahmenmarkierungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZeitrahmenmarkierung>(TMarletDataList::GetItem(Index));
}

QString TZETZeitrahmenmarkierungsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Markierungen");
}

TZETZeitrahmen* TZETZeitrahmenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZeitrahmen>(TMarletDataList::GetItem(Index));
}

QString TZETZeitrahmenliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Zeitrahmen");
}
