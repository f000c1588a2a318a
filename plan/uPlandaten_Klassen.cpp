#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the settings, owner, classes and students issue.

void TZETKlasse::SetBlockInfos(const TZETBlockInfoListe* Value)
{
    if (Value != FBlockInfos)
        FBlockInfos->Assign(Value);
}

void TZETKlasse::SetSchueler(const TZETSchuelerliste* Value)
{
    if (Value != FSchueler)
        FSchueler->Assign(Value);
}

void TZETKlasse::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FTeam = nullptr;
    FStufe = -1;
    FBlockInfos = NewDataList<TZETBlockInfoListe>(this, true);
    FSchueler = NewDataList<TZETSchuelerliste>(this, false);
}

void TZETKlasse::FreeProperties()
{
    Release(FSchueler);
    FSchueler = nullptr;
    Release(FBlockInfos);
    FBlockInfos = nullptr;
    TZETPlanobjekt::FreeProperties();
}

void TZETKlasse::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
}

void TZETKlasse::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
}

void TZETSchueler::SetKurswahlen(const TZETKurswahlliste* Value)
{
    if (Value != FKurswahlen)
        FKurswahlen->Assign(Value);
}

void TZETSchueler::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FKlasse = nullptr;
    FKurswahlen = NewDataList<TZETKurswahlliste>(this, true);
    FMittelname = QString();
    FNachname = QString();
    FVorname = QString();
    FTutor = nullptr;
}

void TZETSchueler::FreeProperties()
{
    Release(FKurswahlen);
    FKurswahlen = nullptr;
    TZETPlanobjekt::FreeProperties();
}

void TZETSchueler::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
}

void TZETSchueler::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
}

void TZETKurswahl::InitProperties()
{
    TZETBasisObject::InitProperties();
    FKurs = nullptr;
}

void TZETKurswahl::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETKurswahl::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETKlasse* TZETKlassenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETKlasse>(TMarletDataList::GetItem(Index));
}

QString TZETKlassenliste::GetListDisplayName() const
{
    return QStringLiteral("Klassenliste");
}

TZETSchueler* TZETSchuelerliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETSchueler>(TMarletDataList::GetItem(Index));
}

QString TZETSchuelerliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Schüler");
}

TZETKurswahl* TZETKurswahlliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETKurswahl>(TMarletDataList::GetItem(Index));
}

QString TZETKurswahlliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Kurswahlen");
}
