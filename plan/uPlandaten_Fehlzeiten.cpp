#include "plan/uPlandaten.h"

// Skeleton stubs: to be filled in by the changes, absences and totals issue.

void TZETFehlzeit::InitProperties()
{
    TZETBasisObject::InitProperties();
    FTermin = nullptr;
    FBemerkung = QString();
    FEnde = 0;
    FStart = 0;
    FNotPublic = false;
    FModified = 0;
}

void TZETFehlzeit::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETBasisObject::ReadProperties(AReader);
}

void TZETFehlzeit::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETBasisObject::WriteProperties(AWriter);
}

void TZETLehrerfehlzeit::InitProperties()
{
    TZETFehlzeit::InitProperties();
    FFehlgrund = nullptr;
    FFehlgrundDetail = nullptr;
    FKlassenFehlzeit = nullptr;
    FLehrer = nullptr;
    FFreistellung = false;
    FVerrechnung = false;
    FAnrechenStd = 0;
}

void TZETLehrerfehlzeit::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETFehlzeit::ReadProperties(AReader);
}

void TZETLehrerfehlzeit::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETFehlzeit::WriteProperties(AWriter);
}

void TZETKlassenfehlzeit::InitProperties()
{
    TZETFehlzeit::InitProperties();
    FFehlgrund = nullptr;
    FKlasse = nullptr;
    FKurs = nullptr;
}

void TZETKlassenfehlzeit::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETFehlzeit::ReadProperties(AReader);
}

void TZETKlassenfehlzeit::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETFehlzeit::WriteProperties(AWriter);
}

void TZETRaumfehlzeit::InitProperties()
{
    TZETFehlzeit::InitProperties();
    FFehlgrund = nullptr;
    FRaum = nullptr;
    FNeuerRaum = nullptr;
    FNichtVerfuegbar = false;
}

void TZETRaumfehlzeit::ReadProperties(TMarletDataObjectReader& AReader)
{
    TZETFehlzeit::ReadProperties(AReader);
}

void TZETRaumfehlzeit::WriteProperties(TMarletDataObjectWriter& AWriter)
{
    TZETFehlzeit::WriteProperties(AWriter);
}

TZETFehlzeit* TZETFehlzeitenliste::GetItem(int32_t Index) const
{
    return CheckedDataCast<TZETFehlzeit>(TMarletDataList::GetItem(Index));
}

QString TZETFehlzeitenliste::GetListDisplayName() const
{
    return QStringLiteral("Liste der Fehlzeiten");
}

// The absence leaves the old object's back-references; entering it into
// the new object's list is the task of whoever sets the reference.
void TZETLehrerfehlzeit::SetLehrer(TZETLehrer* Value)
{
    if (Value == FLehrer)
        return;
    ReplaceReference(this, FLehrer, Value);
    FLehrer = Value;
    Change();
}

void TZETKlassenfehlzeit::SetKlasse(TZETKlasse* Value)
{
    if (Value == FKlasse)
        return;
    ReplaceReference(this, FKlasse, Value);
    FKlasse = Value;
    Change();
}

void TZETRaumfehlzeit::SetRaum(TZETRaum* Value)
{
    if (Value == FRaum)
        return;
    ReplaceReference(this, FRaum, Value);
    FRaum = Value;
    Change();
}

void TZETRaumfehlzeit::SetNeuerRaum(TZETRaum* Value)
{
    if (Value == FNeuerRaum)
        return;
    ReplaceReference(this, FNeuerRaum, Value);
    FNeuerRaum = Value;
    Change();
}

// Interim order (start); the absences issue gives the full order.
int32_t TZETFehlzeitenliste::CompareItems(TMarletDataAbstractObject* Item1, TMarletDataAbstractObject* Item2)
{
    const double a = static_cast<TZETFehlzeit*>(Item1)->Start();
    const double b = static_cast<TZETFehlzeit*>(Item2)->Start();
    return a < b ? -1 : (a > b ? 1 : 0);
}
