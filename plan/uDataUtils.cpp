#include "plan/uDataUtils.h"

#include "plan/uPlandaten.h"

QString GUIDToText(const TMarletGuid& ID)
{
    return ID.ToString(TMarletGuidFormat::gfWithoutBrackets);
}

int CompareGUIDTexts(const TMarletGuid& A, const TMarletGuid& B)
{
    // The fields in order compare as their hexadecimal texts do.
    return MarletDataCompareIds(A, B);
}

QString GetObjektIDText(const TZETStammobjekt* Objekt)
{
    return Objekt ? GUIDToText(Objekt->ID()) : QString();
}

int32_t FindVeranstaltungMitBlockID(const TZETPlan* Plan, const QString& BlockID)
{
    if (!Plan || BlockID.isEmpty())
        return -1;
    const TZETVeranstaltungsliste* lessons = Plan->Veranstaltungen();
    for (int32_t i = 0; i < lessons->Count(); ++i)
        if (lessons->GetItem(i)->BlockID() == BlockID)
            return i;
    return -1;
}

void SetzeTerminBlockID(TZETTermin* T, const QString& Wert, bool Erzwingen)
{
    if (!T)
        return;
    TZETVeranstaltung* lesson = T->Veranstaltung();
    if (!lesson)
        return;
    const qsizetype dot = T->BlockID().lastIndexOf(QLatin1Char('.'));
    const QString blockPart = dot < 0 ? QString() : T->BlockID().left(dot);
    if (!Erzwingen && blockPart != lesson->BlockID())
        return;
    const int32_t position = lesson->Termine()->IndexOf(T) + 1;
    T->SetBlockID(Wert.isEmpty() ? QString() : Wert + QLatin1Char('.') + QString::number(position));
}

void SetzeVeranstaltungBlockID(TZETVeranstaltung* V, const QString& Wert, bool Erzwingen)
{
    if (!V || (!Erzwingen && V->BlockID() == Wert))
        return;
    TZETTerminliste* appointments = V->Termine();
    for (int32_t i = 0; i < appointments->Count(); ++i)
        SetzeTerminBlockID(appointments->GetItem(i), Wert, Erzwingen);
    V->SetBlockID(Wert);
}
