#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the calendar, resources and site issue.

void TZETRessource::InitProperties()
{
    TZETPlanobjekt::InitProperties();
    FBarcode = QString();
    FRaum = nullptr;
    FRuecklaufzeit = 0;
    FStammraum = nullptr;
    FTeam = nullptr;
    FKategorie = nullptr;
    FMerkmal = nullptr;
}

void TZETRessource::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETPlanobjekt::ReadProperties(AReader);
}

void TZETRessource::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETPlanobjekt::WriteProperties(AWriter);
}

TZETRessource* TZETRessourcenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETRessource>(TMarletDataList::GetItem(Index));
}

QString TZETRessourcenliste::GetListDisplayName() const
{
    return QStringLiteral("Ressourcenliste");
}

void TZETTeilnehmer::InitProperties()
{
    TZETBasisObject::InitProperties();
    FBeschreibung = QString();
    FEmail = QString();
    FName = QString();
    FArt = TZETTeilnehmerArt::tnPerson;
    FDataObject = nullptr;
    FDataObjectID = TMarletGuid();
    FRolle = nullptr;
    FStart = 0;
    FEnde = 0;
}

void TZETTeilnehmer::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETTeilnehmer::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETTeilnehmer* TZETTeilnehmerListe::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETTeilnehmer>(TMarletDataList::GetItem(Index));
}

QString TZETTeilnehmerListe::GetListDisplayName() const
{
    return QStringLiteral("Teilnehmerliste");
}

void TZETTeilnehmerListe::RemoveReference(const TZETDataObject* AnObject)
{
    if (!AnObject)
        return;
    for (int32_t i = Count() - 1; i >= 0; --i)
        if (GetItem(i)->DataObject() == AnObject)
            Delete(i);
}
