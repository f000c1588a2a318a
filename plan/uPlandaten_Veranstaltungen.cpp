#include "plan/uPlandaten.h"
#include "plan/uPlaneintraege.h"

// Skeleton stubs: to be filled in by the lessons and molecules issue.

void TZETVeranstaltung::SetKlassen(const TZETKlassenliste* Value)
{
    if (Value != FKlassen)
        FKlassen->Assign(Value);
}

void TZETVeranstaltung::SetLehrer(const TZETLehrerliste* Value)
{
    if (Value != FLehrer)
        FLehrer->Assign(Value);
}

void TZETVeranstaltung::SetTermine(const TZETTerminliste* Value)
{
    if (Value != FTermine)
        FTermine->Assign(Value);
}

void TZETVeranstaltung::SetRaeume(const TZETRaumliste* Value)
{
    if (Value != FRaeume)
        FRaeume->Assign(Value);
}

void TZETVeranstaltung::SetJoker(const TZETTeamsliste* Value)
{
    if (Value != FJoker)
        FJoker->Assign(Value);
}

void TZETVeranstaltung::SetRessourcen(const TZETRessourcenliste* Value)
{
    if (Value != FRessourcen)
        FRessourcen->Assign(Value);
}

void TZETVeranstaltung::SetSchueler(const TZETSchuelerliste* Value)
{
    if (Value != FSchueler)
        FSchueler->Assign(Value);
}

void TZETVeranstaltung::SetZeitpraeferenzen(const TZETZeitPraeferenzenliste* Value)
{
    if (Value != FZeitpraeferenzen)
        FZeitpraeferenzen->Assign(Value);
}

void TZETVeranstaltung::SetRessourcenvorgaben(const TZETRessourcenvorgaben* Value)
{
    if (Value != FRessourcenvorgaben)
        FRessourcenvorgaben->Assign(Value);
}

void TZETVeranstaltung::InitProperties()
{
    TZETBasisObject::InitProperties();
    FBand = 0;
    FBemerkung = QString();
    FBlock = nullptr;
    FBlockID = QString();
    FBlockIndex = 0;
    FBlockNext = nullptr;
    FDoppelstundenMin = 0;
    FDoppelstundenMax = 0;
    FFach = nullptr;
    FInfo = QString();
    FKlassen = NewDataList<TZETKlassenliste>(this, false);
    FLehrer = NewDataList<TZETLehrerliste>(this, false);
    FPeriode = nullptr;
    FReoccur = true;
    FSchiene = 0;
    FTermine = NewDataList<TZETTerminliste>(this, true);
    FWochen = TZETWeeks();
    FAttribute = QString();
    FDifferenzierung = QString();
    FEckStdPosition = TZETEckStdPosition::espKeineAngabe;
    FFachfolge = 0;
    FFachstatus = nullptr;
    FFachschwerpunkt = nullptr;
    FGruppe = QString();
    FGueltigVon = 0;
    FGueltigBis = 0;
    FGueltigeTage = 0;
    FKategorie = nullptr;
    FKlassenfaktor = 1.0f;
    FKursNr = 0;
    FLink = QString();
    FLehrerfaktor = 1.0f;
    FMaxSchuelerAnzahl = 0;
    FMerkmal = nullptr;
    FMinSchuelerAnzahl = 0;
    FProvider = 0;
    FExtern = QString();
    FIntern = QString();
    FRaeume = NewDataList<TZETRaumliste>(this, false);
    FJoker = NewDataList<TZETTeamsliste>(this, false);
    FRaum = QString();
    FRaumtyp = nullptr;
    FRessourcen = NewDataList<TZETRessourcenliste>(this, false);
    FSchuelerAnzahl = 0;
    FSchueler = NewDataList<TZETSchuelerliste>(this, false);
    FSchulform = nullptr;
    FTagesposition = TZETTagesposition::dpGanztags;
    FUnterrichtsart = nullptr;
    FUnterrichtsform = nullptr;
    FVeranstaltungsattribute = TZETVeranstaltungsattribute::FromBits(1030);
    FVeranstaltungsNr = QString();
    FZeitpraeferenzen = NewDataList<TZETZeitPraeferenzenliste>(this, true);
    FZeitraum = nullptr;
    FRessourcenvorgaben = NewDataList<TZETRessourcenvorgaben>(this, true);
}

void TZETVeranstaltung::FreeProperties()
{
    Release(FRessourcenvorgaben);
    FRessourcenvorgaben = nullptr;
    Release(FZeitpraeferenzen);
    FZeitpraeferenzen = nullptr;
    Release(FSchueler);
    FSchueler = nullptr;
    Release(FRessourcen);
    FRessourcen = nullptr;
    Release(FJoker);
    FJoker = nullptr;
    Release(FRaeume);
    FRaeume = nullptr;
    Release(FTermine);
    FTermine = nullptr;
    Release(FLehrer);
    FLehrer = nullptr;
    Release(FKlassen);
    FKlassen = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETVeranstaltung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETVeranstaltung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETVeranstaltung* TZETVeranstaltungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETVeranstaltung>(TMarletDataList::GetItem(Index));
}

QString TZETVeranstaltungsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Veranstaltungen");
}

QString TZETBlock::GetDisplayName() const
{
    return QStringLiteral("Block");
}

void TZETBlock::InitProperties()
{
    TZETBasisObject::InitProperties();
    FIntern = 0;
    FBand = 0;
    FArt = nullptr;
    FStufe = 0;
    FMaxStdAnzahl = 0;
    FMinStdAnzahl = 0;
    FName = QString();
    FIgnore = false;
    FKlasse = nullptr;
}

void TZETBlock::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETBlock::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETBlock* TZETBlockliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETBlock>(TMarletDataList::GetItem(Index));
}

QString TZETBlockliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Blöcke");
}

void TZETBlockInfo::InitProperties()
{
    TZETBasisObject::InitProperties();
    FStd = 0;
    FStdAnzahl = 1;
    FFarbe = 536870911;
}

void TZETBlockInfo::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETBlockInfo::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

TZETBlockInfo* TZETBlockInfoListe::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETBlockInfo>(TMarletDataList::GetItem(Index));
}

QString TZETBlockInfoListe::GetListDisplayName() const
{
    return QStringLiteral("Blockinfoliste");
}

void TZETVeranstaltung::SetFach(TZETFach* Value)
{
    if (Value == FFach)
        return;
    ReplaceReference(this, FFach, Value);
    FFach = Value;
    Change();
}

void TZETVeranstaltung::SetBlockID(const QString& Value)
{
    if (Value == FBlockID)
        return;
    SetzeBlockVerkettung(this, Value);
    FBlockID = Value;
    Change();
}

// Interim order (block index); the lessons issue adds the lesson text.
int32_t TZETVeranstaltungsliste::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    const auto* a = static_cast<TZETVeranstaltung*>(Item1);
    const auto* b = static_cast<TZETVeranstaltung*>(Item2);
    return a->BlockIndex() < b->BlockIndex() ? -1 : (a->BlockIndex() > b->BlockIndex() ? 1 : 0);
}
