#include "views/uDialogUtils.h"

#include "foundation/MarletCSV.h"
#include "foundation/MarletI18n.h"
#include "foundation/MarletIO.h"
#include "foundation/MarletMsgBox.h"
#include "plan/uPlandaten.h"
#include "remote/uRechte.h"
#include "views/ViewsShell.h"

#include <QStringList>

namespace uDialogUtils_ {

MARLET_RESOURCESTRING(SBestaetigen, "Bestätigen");
MARLET_RESOURCESTRING(SStammobjektNeuAnlegen,
                      "Stammobjekt \"%s\" ist nicht vorhanden. Möchten Sie das Objekt neu anlegen?");

// The edit right of a list's kind: policy and level; an empty policy: none.
struct TStammobjektRecht
{
    QString Policy;
    int Level = 0;
};

TStammobjektRecht StammobjektRechtDerListe(const TZETStammobjektliste* AList)
{
    if (DataCast<TZETKlassenliste>(AList))
        return {QStringLiteral("Tesmar.EditClasses"), 3};
    if (DataCast<TZETLehrerliste>(AList))
        return {QStringLiteral("Tesmar.EditTeachers"), 3};
    if (DataCast<TZETRaumliste>(AList))
        return {QStringLiteral("Tesmar.EditRooms"), 3};
    if (DataCast<TZETFachliste>(AList))
        return {QStringLiteral("Tesmar.EditSubjects"), 3};
    if (DataCast<TZETAufsichtsbereichsliste>(AList))
        return {QStringLiteral("Tesmar.EditSupervisionAreas"), 3};
    if (DataCast<TZETGebaeudeliste>(AList))
        return {QStringLiteral("Tesmar.EditBuildings"), 2};
    if (DataCast<TZETTeamsliste>(AList))
        return {QStringLiteral("Tesmar.EditTeams"), 2};
    if (DataCast<TZETRessourcenliste>(AList))
        return {QStringLiteral("Tesmar.EditResources"), 3};
    return {};
}

template <class T>
TZETStammobjekt* NeuesStammobjektIn(TZETStammobjektliste* AList, const QString& ACode)
{
    T* item = NewDataObject<T>(AList);
    item->SetKuerzel(ACode);
    AList->Add(item);
    return item;
}

// A new object of the list's kind; nil for a kind that is not made here.
TZETStammobjekt* NeuesStammobjekt(TZETStammobjektliste* AList, const QString& ACode)
{
    if (DataCast<TZETKlassenliste>(AList))
        return NeuesStammobjektIn<TZETKlasse>(AList, ACode);
    if (DataCast<TZETLehrerliste>(AList))
        return NeuesStammobjektIn<TZETLehrer>(AList, ACode);
    if (DataCast<TZETRaumliste>(AList))
        return NeuesStammobjektIn<TZETRaum>(AList, ACode);
    if (DataCast<TZETFachliste>(AList))
        return NeuesStammobjektIn<TZETFach>(AList, ACode);
    if (DataCast<TZETTeamsliste>(AList))
        return NeuesStammobjektIn<TZETTeam>(AList, ACode);
    if (DataCast<TZETGebaeudeliste>(AList))
        return NeuesStammobjektIn<TZETGebaeude>(AList, ACode);
    if (DataCast<TZETAufsichtsbereichsliste>(AList))
        return NeuesStammobjektIn<TZETAufsichtsbereich>(AList, ACode);
    return nullptr;
}

} // namespace uDialogUtils_

TZETStammobjekt* FindOrCreateStammobjekt(const QString& ACode, TZETStammobjektliste* AList,
                                         TZETStammobjekt* ADefault)
{
    using namespace uDialogUtils_;
    if (ACode.isEmpty() || !AList)
        return ADefault;
    if (TZETStammobjekt* found = AList->Find(ACode, false, false))
        return found;
    const TStammobjektRecht recht = StammobjektRechtDerListe(AList);
    if (recht.Policy.isEmpty() || !HasRight(recht.Policy, recht.Level))
        return nullptr;
    const QString text = platform::FormatTemplate(LoadTranslatedResString(&SStammobjektNeuAnlegen), {ACode});
    if (ShowQuestionMessage(LoadTranslatedResString(&SBestaetigen), text) != TMarletMsgBoxResult::mbrYes)
        return nullptr;
    TZETStammobjekt* created = NeuesStammobjekt(AList, ACode);
    if (!created)
        return ADefault;
    ShellRefreshContent(nullptr);
    return created;
}

void ParseStammobjektListe(TZETStammobjektliste* AList, const QString& AText, TMarletDataList* AResult,
                           bool AMayCreate)
{
    if (!AResult)
        return;
    AResult->Clear();
    if (AText.isEmpty() || !AList)
        return;
    TMarletMemoryStream stream;
    const QByteArray bytes = AText.toUtf8();
    stream.WriteBuffer(bytes.constData(), bytes.size());
    stream.SetPosition(0);
    TMarletCSVReader reader(&stream, platform::TTextEncoding::UTF8);
    reader.SetSeparator(QLatin1Char(','));
    QStringList values;
    if (!reader.ReadLine(values))
        return;
    for (const QString& value : values) {
        TZETStammobjekt* item = AMayCreate ? FindOrCreateStammobjekt(value, AList, nullptr)
                                           : (value.isEmpty() ? nullptr : AList->Find(value, false, false));
        if (item)
            AResult->Add(item);
    }
}
