#include "plan/uPlandaten.h"

#include <algorithm>

// Skeleton stubs: to be filled in by the changes, absences and totals issue.

void TZETAenderung::SetNeu(const TZETPlanobjektliste* Value)
{
    if (Value != FNeu)
        FNeu->Assign(Value);
}

void TZETAenderung::SetFehlend(const TZETPlanobjektliste* Value)
{
    if (Value != FFehlend)
        FFehlend->Assign(Value);
}

void TZETAenderung::SetOriginal(const TZETPlanobjektliste* Value)
{
    if (Value != FOriginal)
        FOriginal->Assign(Value);
}

void TZETAenderung::InitProperties()
{
    TZETBasisObject::InitProperties();
    FAenderungsstatus = TZETAenderungsStatus::aeOpen;
    FNotPublic = false;
    FBemerkung = QString();
    FEnde = 0;
    FInformation = QString();
    FMitteilung = QString();
    FSpiegelAenderung = nullptr;
    FStart = 0;
    FVerrechneteStd = 0;
    FModified = 0;
    FVertretungsentfall = nullptr;
    FFehlgrund = nullptr;
    FATermin = nullptr;
    FNeu = NewDataList<TZETPlanobjektliste>(this, false);
    FFehlend = NewDataList<TZETPlanobjektliste>(this, false);
    FOriginal = NewDataList<TZETPlanobjektliste>(this, false);
    FNeuesFach = nullptr;
    FOriginalFach = nullptr;
    FFehlzeit = nullptr;
}

void TZETAenderung::FreeProperties()
{
    Release(FOriginal);
    FOriginal = nullptr;
    Release(FFehlend);
    FFehlend = nullptr;
    Release(FNeu);
    FNeu = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETAenderung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETAenderung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETZusatzAenderung::InitProperties()
{
    TZETAenderung::InitProperties();
    SetAenderungsstatusDirect(TZETAenderungsStatus::aeFinished);
    FAlteLehrer = NewDataList<TZETPlanobjektliste>(this, false);
    FAlteKlassen = NewDataList<TZETPlanobjektliste>(this, false);
    FAlteRaeume = NewDataList<TZETPlanobjektliste>(this, false);
    FAlteRessourcen = NewDataList<TZETPlanobjektliste>(this, false);
}

void TZETZusatzAenderung::FreeProperties()
{
    for (TZETPlanobjektliste** list : {&FAlteRessourcen, &FAlteRaeume, &FAlteKlassen, &FAlteLehrer}) {
        Release(*list);
        *list = nullptr;
    }
    TZETAenderung::FreeProperties();
}

void TZETZusatzAenderung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAenderung::ReadProperties(AReader);
}

void TZETZusatzAenderung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAenderung::WriteProperties(AWriter);
}

void TZETMitteilung::InitProperties()
{
    TZETZusatzAenderung::InitProperties();
    FAlleKlassen = false;
    FAlleLehrer = false;
}

void TZETMitteilung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETZusatzAenderung::ReadProperties(AReader);
}

void TZETMitteilung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETZusatzAenderung::WriteProperties(AWriter);
}

void TZETZusatzunterricht::InitProperties()
{
    TZETZusatzAenderung::InitProperties();
    FEntfaellt = false;
    FKursart = nullptr;
    FKursNr = 0;
}

// The file keeps one byte of the course number.
void TZETZusatzunterricht::SetKursNr(int32_t Value)
{
    ZETSetField(this, FKursNr, std::clamp<int32_t>(Value, 0, 255));
}

void TZETZusatzunterricht::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETZusatzAenderung::ReadProperties(AReader);
}

void TZETZusatzunterricht::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETZusatzAenderung::WriteProperties(AWriter);
}

void TZETZuweisung::InitProperties()
{
    TZETZusatzAenderung::InitProperties();
}

void TZETZuweisung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETZusatzAenderung::ReadProperties(AReader);
}

void TZETZuweisung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETZusatzAenderung::WriteProperties(AWriter);
}

void TZETVertretung::InitProperties()
{
    TZETAenderung::InitProperties();
    FFehlstellengrund = TZETFehlstellengrund::vaKein;
    FAlteFehlobjekte = NewDataList<TZETPlanobjektliste>(this, false);
    FAlterLehrer = nullptr;
    FAlterRaum = nullptr;
    FFuellen = false;
    FKonflikt = false;
    FNeuerTermin = nullptr;
    FNeuesTerminDatum = 0;
    FTauschTermin = nullptr;
    FTauschTerminLehrer = false;
    FTauschTerminRaum = false;
    FVerrechnungsart = TZETVerrechnungsart::vaKeine;
    FVertretungslehrerart = nullptr;
    FVertretungslehrermerkmal = TZETVertretungslehrermerkmal::vlmKein;
    FVertretungsmerkmal = TZETVertretungsmerkmal::vmKein;
    FVertretungsqualitaet = nullptr;
}

void TZETVertretung::FreeProperties()
{
    Release(FAlteFehlobjekte);
    FAlteFehlobjekte = nullptr;
    TZETAenderung::FreeProperties();
}

void TZETVertretung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAenderung::ReadProperties(AReader);
}

void TZETVertretung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAenderung::WriteProperties(AWriter);
}

void TZETAufsichtsVertretung::InitProperties()
{
    TZETAenderung::InitProperties();
    FAlteAufsicht = nullptr;
    FAlterLehrer = nullptr;
    FKonflikt = false;
    FKeineVertretung = false;
}

void TZETAufsichtsVertretung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAenderung::ReadProperties(AReader);
}

void TZETAufsichtsVertretung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAenderung::WriteProperties(AWriter);
}

void TZETRaumaenderung::InitProperties()
{
    TZETAenderung::InitProperties();
    FEntfaellt = false;
    FKonflikt = false;
}

void TZETRaumaenderung::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAenderung::ReadProperties(AReader);
}

void TZETRaumaenderung::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAenderung::WriteProperties(AWriter);
}

TZETAenderung* TZETAenderungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAenderung>(TMarletDataList::GetItem(Index));
}

QString TZETAenderungsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Änderungen");
}

TZETZuweisung* TZETZuweisungsliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETZuweisung>(TMarletDataList::GetItem(Index));
}

QString TZETZuweisungsliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Zuweisungen");
}

// Interim order (start); the changes issue gives the full order.
int32_t TZETAenderungsliste::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    const double a = static_cast<TZETAenderung*>(Item1)->Start();
    const double b = static_cast<TZETAenderung*>(Item2)->Start();
    return a < b ? -1 : (a > b ? 1 : 0);
}
