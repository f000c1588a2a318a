#include "plan/uSchluessel.h"

#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the code tables issue.

void TZETSchluessel::InitProperties()
{
    TZETDataObject::InitProperties();
    FBezeichnung.clear();
    FGueltigBis = FGueltigVon = 0;
    FKuerzel.clear();
    FSchluessel.clear();
    FHalvikID = 0;
}

void TZETSchluessel::FreeProperties()
{
    ClearReferences();
    TZETDataObject::FreeProperties();
}

void TZETSchluessel::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDataObject::ReadProperties(AReader);
}

void TZETSchluessel::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDataObject::WriteProperties(AWriter);
}

void TZETFarbSchluessel::InitProperties()
{
    TZETSchluessel::InitProperties();
    FFarbe = 0x1FFFFFFF;
}

TZETSchluessel* TZETSchluesselverzeichnis::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETSchluessel>(TMarletDataList::GetItem(Index));
}

QString TZETSchluesselverzeichnis::GetListDisplayName() const
{
    return QStringLiteral("Schlüsselverzeichnis");
}

void TZETVerzeichnisse::SetAusfallgruende(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FAusfallgruende)
        FAusfallgruende->Assign(Value);
}

void TZETVerzeichnisse::SetBildungsgaenge(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FBildungsgaenge)
        FBildungsgaenge->Assign(Value);
}

void TZETVerzeichnisse::SetDienststellen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FDienststellen)
        FDienststellen->Assign(Value);
}

void TZETVerzeichnisse::SetFachschwerpunkte(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FFachschwerpunkte)
        FFachschwerpunkte->Assign(Value);
}

void TZETVerzeichnisse::SetFachstatus(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FFachstatus)
        FFachstatus->Assign(Value);
}

void TZETVerzeichnisse::SetKalendereintragkategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FKalendereintragkategorien)
        FKalendereintragkategorien->Assign(Value);
}

void TZETVerzeichnisse::SetKlassenfehlgruende(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FKlassenfehlgruende)
        FKlassenfehlgruende->Assign(Value);
}

void TZETVerzeichnisse::SetKlassenmerkmale(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FKlassenmerkmale)
        FKlassenmerkmale->Assign(Value);
}

void TZETVerzeichnisse::SetLehrbereiche(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrbereiche)
        FLehrbereiche->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerfehlgruende(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrerfehlgruende)
        FLehrerfehlgruende->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerfehlgrundDetails(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrerfehlgrundDetails)
        FLehrerfehlgrundDetails->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerSollAenderungsgruende(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrerSollAenderungsgruende)
        FLehrerSollAenderungsgruende->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerSollArten(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrerSollArten)
        FLehrerSollArten->Assign(Value);
}

void TZETVerzeichnisse::SetLehrerSollSchluessel(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrerSollSchluessel)
        FLehrerSollSchluessel->Assign(Value);
}

void TZETVerzeichnisse::SetLehrertypen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FLehrertypen)
        FLehrertypen->Assign(Value);
}

void TZETVerzeichnisse::SetProfile(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FProfile)
        FProfile->Assign(Value);
}

void TZETVerzeichnisse::SetRaumfehlgruende(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRaumfehlgruende)
        FRaumfehlgruende->Assign(Value);
}

void TZETVerzeichnisse::SetRaumtypen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRaumtypen)
        FRaumtypen->Assign(Value);
}

void TZETVerzeichnisse::SetRessourcenkategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRessourcenkategorien)
        FRessourcenkategorien->Assign(Value);
}

void TZETVerzeichnisse::SetRessourcenmerkmale(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRessourcenmerkmale)
        FRessourcenmerkmale->Assign(Value);
}

void TZETVerzeichnisse::SetRollen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FRollen)
        FRollen->Assign(Value);
}

void TZETVerzeichnisse::SetSchulformen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FSchulformen)
        FSchulformen->Assign(Value);
}

void TZETVerzeichnisse::SetSchulstellen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FSchulstellen)
        FSchulstellen->Assign(Value);
}

void TZETVerzeichnisse::SetSchultypen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FSchultypen)
        FSchultypen->Assign(Value);
}

void TZETVerzeichnisse::SetSchulzweige(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FSchulzweige)
        FSchulzweige->Assign(Value);
}

void TZETVerzeichnisse::SetSperrungskategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FSperrungskategorien)
        FSperrungskategorien->Assign(Value);
}

void TZETVerzeichnisse::SetUnterrichtsarten(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FUnterrichtsarten)
        FUnterrichtsarten->Assign(Value);
}

void TZETVerzeichnisse::SetUnterrichtsformen(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FUnterrichtsformen)
        FUnterrichtsformen->Assign(Value);
}

void TZETVerzeichnisse::SetVeranstaltungskategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVeranstaltungskategorien)
        FVeranstaltungskategorien->Assign(Value);
}

void TZETVerzeichnisse::SetVeranstaltungsmerkmale(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVeranstaltungsmerkmale)
        FVeranstaltungsmerkmale->Assign(Value);
}

void TZETVerzeichnisse::SetVertretungsentfaelle(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVertretungsentfaelle)
        FVertretungsentfaelle->Assign(Value);
}

void TZETVerzeichnisse::SetVertretungslehrerarten(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVertretungslehrerarten)
        FVertretungslehrerarten->Assign(Value);
}

void TZETVerzeichnisse::SetVertretungsqualitaeten(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FVertretungsqualitaeten)
        FVertretungsqualitaeten->Assign(Value);
}

void TZETVerzeichnisse::SetZeitpraeferenzkategorien(const TZETSchluesselverzeichnis* Value)
{
    if (Value != FZeitpraeferenzkategorien)
        FZeitpraeferenzkategorien->Assign(Value);
}

void TZETVerzeichnisse::Clear()
{
    FAusfallgruende->Clear();
    FBildungsgaenge->Clear();
    FDienststellen->Clear();
    FFachschwerpunkte->Clear();
    FFachstatus->Clear();
    FKalendereintragkategorien->Clear();
    FKlassenfehlgruende->Clear();
    FKlassenmerkmale->Clear();
    FLehrbereiche->Clear();
    FLehrerfehlgruende->Clear();
    FLehrerfehlgrundDetails->Clear();
    FLehrerSollAenderungsgruende->Clear();
    FLehrerSollArten->Clear();
    FLehrerSollSchluessel->Clear();
    FLehrertypen->Clear();
    FProfile->Clear();
    FRaumfehlgruende->Clear();
    FRaumtypen->Clear();
    FRessourcenkategorien->Clear();
    FRessourcenmerkmale->Clear();
    FRollen->Clear();
    FSchulformen->Clear();
    FSchulstellen->Clear();
    FSchultypen->Clear();
    FSchulzweige->Clear();
    FSperrungskategorien->Clear();
    FUnterrichtsarten->Clear();
    FUnterrichtsformen->Clear();
    FVeranstaltungskategorien->Clear();
    FVeranstaltungsmerkmale->Clear();
    FVertretungsentfaelle->Clear();
    FVertretungslehrerarten->Clear();
    FVertretungsqualitaeten->Clear();
    FZeitpraeferenzkategorien->Clear();
}

void TZETVerzeichnisse::InitProperties()
{
    TZETDataObject::InitProperties();
    FAusfallgruende = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FBildungsgaenge = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FDienststellen = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FFachschwerpunkte = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FFachstatus = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FKalendereintragkategorien = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FKlassenfehlgruende = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FKlassenmerkmale = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FLehrbereiche = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FLehrerfehlgruende = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FLehrerfehlgrundDetails = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FLehrerSollAenderungsgruende = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FLehrerSollArten = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FLehrerSollSchluessel = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FLehrertypen = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FProfile = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FRaumfehlgruende = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FRaumtypen = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FRessourcenkategorien = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FRessourcenmerkmale = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FRollen = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FSchulformen = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FSchulstellen = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FSchultypen = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FSchulzweige = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FSperrungskategorien = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FUnterrichtsarten = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FUnterrichtsformen = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FVeranstaltungskategorien = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FVeranstaltungsmerkmale = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FVertretungsentfaelle = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FVertretungslehrerarten = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FVertretungsqualitaeten = NewDataList<TZETSchluesselverzeichnis>(this, true);
    FZeitpraeferenzkategorien = NewDataList<TZETSchluesselverzeichnis>(this, true);
}

void TZETVerzeichnisse::FreeProperties()
{
    Release(FAusfallgruende);
    FAusfallgruende = nullptr;
    Release(FBildungsgaenge);
    FBildungsgaenge = nullptr;
    Release(FDienststellen);
    FDienststellen = nullptr;
    Release(FFachschwerpunkte);
    FFachschwerpunkte = nullptr;
    Release(FFachstatus);
    FFachstatus = nullptr;
    Release(FKalendereintragkategorien);
    FKalendereintragkategorien = nullptr;
    Release(FKlassenfehlgruende);
    FKlassenfehlgruende = nullptr;
    Release(FKlassenmerkmale);
    FKlassenmerkmale = nullptr;
    Release(FLehrbereiche);
    FLehrbereiche = nullptr;
    Release(FLehrerfehlgruende);
    FLehrerfehlgruende = nullptr;
    Release(FLehrerfehlgrundDetails);
    FLehrerfehlgrundDetails = nullptr;
    Release(FLehrerSollAenderungsgruende);
    FLehrerSollAenderungsgruende = nullptr;
    Release(FLehrerSollArten);
    FLehrerSollArten = nullptr;
    Release(FLehrerSollSchluessel);
    FLehrerSollSchluessel = nullptr;
    Release(FLehrertypen);
    FLehrertypen = nullptr;
    Release(FProfile);
    FProfile = nullptr;
    Release(FRaumfehlgruende);
    FRaumfehlgruende = nullptr;
    Release(FRaumtypen);
    FRaumtypen = nullptr;
    Release(FRessourcenkategorien);
    FRessourcenkategorien = nullptr;
    Release(FRessourcenmerkmale);
    FRessourcenmerkmale = nullptr;
    Release(FRollen);
    FRollen = nullptr;
    Release(FSchulformen);
    FSchulformen = nullptr;
    Release(FSchulstellen);
    FSchulstellen = nullptr;
    Release(FSchultypen);
    FSchultypen = nullptr;
    Release(FSchulzweige);
    FSchulzweige = nullptr;
    Release(FSperrungskategorien);
    FSperrungskategorien = nullptr;
    Release(FUnterrichtsarten);
    FUnterrichtsarten = nullptr;
    Release(FUnterrichtsformen);
    FUnterrichtsformen = nullptr;
    Release(FVeranstaltungskategorien);
    FVeranstaltungskategorien = nullptr;
    Release(FVeranstaltungsmerkmale);
    FVeranstaltungsmerkmale = nullptr;
    Release(FVertretungsentfaelle);
    FVertretungsentfaelle = nullptr;
    Release(FVertretungslehrerarten);
    FVertretungslehrerarten = nullptr;
    Release(FVertretungsqualitaeten);
    FVertretungsqualitaeten = nullptr;
    Release(FZeitpraeferenzkategorien);
    FZeitpraeferenzkategorien = nullptr;
    TZETDataObject::FreeProperties();
}

void TZETVerzeichnisse::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETDataObject::ReadProperties(AReader);
}

void TZETVerzeichnisse::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETDataObject::WriteProperties(AWriter);
}

void InitializeSchluessel()
{
    TMarletDataClassRegistry* registry = GetDataClassRegistry();
    registry->AddClass(TZETFehlgrund::StaticDataClass());
    registry->AddClass(TZETBildungsgang::StaticDataClass());
    registry->AddClass(TZETDienststelle::StaticDataClass());
    registry->AddClass(TZETFachschwerpunkt::StaticDataClass());
    registry->AddClass(TZETFachstatus::StaticDataClass());
    registry->AddClass(TZETKalendereintragKategorie::StaticDataClass());
    registry->AddClass(TZETKlassenfehlgrund::StaticDataClass());
    registry->AddClass(TZETKlassenmerkmal::StaticDataClass());
    registry->AddClass(TZETLehrbereich::StaticDataClass());
    registry->AddClass(TZETLehrerfehlgrund::StaticDataClass());
    registry->AddClass(TZETLehrerfehlgrunddetail::StaticDataClass());
    registry->AddClass(TZETLehrerSollAenderungsgrund::StaticDataClass());
    registry->AddClass(TZETLehrerSollAenderungsArt::StaticDataClass());
    registry->AddClass(TZETLehrerSollAenderungsSchluessel::StaticDataClass());
    registry->AddClass(TZETLehrertyp::StaticDataClass());
    registry->AddClass(TZETProfil::StaticDataClass());
    registry->AddClass(TZETRaumfehlgrund::StaticDataClass());
    registry->AddClass(TZETRaumtyp::StaticDataClass());
    registry->AddClass(TZETRessourcenkategorie::StaticDataClass());
    registry->AddClass(TZETRessourcenmerkmal::StaticDataClass());
    registry->AddClass(TZETRolle::StaticDataClass());
    registry->AddClass(TZETSchulform::StaticDataClass());
    registry->AddClass(TZETSchulstelle::StaticDataClass());
    // "SchoolType" is registered once; the code tables issue gives list Schultypen its own class on reading.
    registry->AddClass(TZETSchulzweig::StaticDataClass());
    registry->AddClass(TZETSperrungskategorie::StaticDataClass());
    registry->AddClass(TZETUnterrichtsart::StaticDataClass());
    registry->AddClass(TZETUnterrichtsform::StaticDataClass());
    registry->AddClass(TZETVeranstaltungskategorie::StaticDataClass());
    registry->AddClass(TZETVeranstaltungsmerkmal::StaticDataClass());
    registry->AddClass(TZETVertretungsentfall::StaticDataClass());
    registry->AddClass(TZETVertretungslehrerart::StaticDataClass());
    registry->AddClass(TZETVertretungsqualitaet::StaticDataClass());
    registry->AddClass(TZETZeitpraeferenzkategorie::StaticDataClass());
    registry->AddClass(TZETVerzeichnisse::StaticDataClass());
}

void FinalizeSchluessel()
{
}
