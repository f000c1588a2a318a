#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the calendar, resources and site issue.

void TZETKalendereintrag::SetTeilnehmer(const TZETTeilnehmerListe* Value)
{
    if (Value != FTeilnehmer)
        FTeilnehmer->Assign(Value);
}

void TZETKalendereintrag::SetRessourcen(const TZETRessourcenliste* Value)
{
    if (Value != FRessourcen)
        FRessourcen->Assign(Value);
}

void TZETKalendereintrag::InitProperties()
{
    TZETAbstrakterTermin::InitProperties();
    FAdresse = QStringList();
    FAnzeige = QString();
    FBeschreibung = QStringList();
    FGanztaegig = false;
    FKategorie = nullptr;
    FZeitkonto = nullptr;
    FRaum = nullptr;
    FTeilnehmer = NewDataList<TZETTeilnehmerListe>(this, true);
    FRessourcen = NewDataList<TZETRessourcenliste>(this, false);
    FUnterrichtsfrei = false;
    FErfuellt = TZETErfuellt::zetNotStarted;
    FPrioritaet = 0;
    FDauer = 0;
    FStatus = TZETKalenderEintragStatus::esBestaetigt;
    FModified = 0;
    FPruefung = QString();
    FBlock = QString();
    FKlasse = nullptr;
    FStufe = 0;
    FVisibility = TZETVisibility::zetPublic;
}

void TZETKalendereintrag::FreeProperties()
{
    Release(FRessourcen);
    FRessourcen = nullptr;
    Release(FTeilnehmer);
    FTeilnehmer = nullptr;
    TZETAbstrakterTermin::FreeProperties();
}

void TZETKalendereintrag::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETAbstrakterTermin::ReadProperties(AReader);
}

void TZETKalendereintrag::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETAbstrakterTermin::WriteProperties(AWriter);
}

void TZETAufgabe::InitProperties()
{
    TZETKalendereintrag::InitProperties();
}

void TZETAufgabe::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETKalendereintrag::ReadProperties(AReader);
}

void TZETAufgabe::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETKalendereintrag::WriteProperties(AWriter);
}

TZETKalendereintrag* TZETKalenderEintragList::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETKalendereintrag>(TMarletDataList::GetItem(Index));
}

QString TZETKalenderEintragList::GetListDisplayName() const
{
    return QStringLiteral("Liste der Kalendereinträge");
}

TZETAufgabe* TZETAufgabenListe::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETAufgabe>(TMarletDataList::GetItem(Index));
}

QString TZETAufgabenListe::GetListDisplayName() const
{
    return QStringLiteral("Aufgabenliste");
}

void TZETKalender::SetEintraege(const TZETKalenderEintragList* Value)
{
    if (Value != FEintraege)
        FEintraege->Assign(Value);
}

void TZETKalender::SetAufgaben(const TZETAufgabenListe* Value)
{
    if (Value != FAufgaben)
        FAufgaben->Assign(Value);
}

void TZETKalender::InitProperties()
{
    TZETBasisObject::InitProperties();
    FEintraege = NewDataList<TZETKalenderEintragList>(this, true);
    FAufgaben = NewDataList<TZETAufgabenListe>(this, true);
    FWochenendeErsterTag = TZETDay::zetNoDay;
    FWochenendeLetzterTag = TZETDay::zetNoDay;
}

void TZETKalender::FreeProperties()
{
    Release(FAufgaben);
    FAufgaben = nullptr;
    Release(FEintraege);
    FEintraege = nullptr;
    TZETBasisObject::FreeProperties();
}

void TZETKalender::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETKalender::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETKalender::Clear()
{
    FEintraege->Clear();
    FAufgaben->Clear();
}

// Interim order (stored start); the calendar issue gives the full order.
int32_t TZETKalenderEintragList::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    const double a = static_cast<TZETKalendereintrag*>(Item1)->Start();
    const double b = static_cast<TZETKalendereintrag*>(Item2)->Start();
    return a < b ? -1 : (a > b ? 1 : 0);
}
