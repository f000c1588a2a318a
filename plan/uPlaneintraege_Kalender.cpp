#include "plan/uPlaneintraege.h"

#include <QCollator>
#include <QLocale>

#include "plan/PlanOptions.h"
#include "plan/uDataUtils.h"
#include "plan/uPlandaten.h"

// ---------------------------------------------------------------------------
// Visibility

bool IstKalendereintragSichtbar(const TZETDataObject* Planobjekt, const TZETKalendereintrag* Eintrag)
{
    if (!Eintrag)
        return false;
    if (!Planobjekt && Eintrag->Teilnehmer()->Count() == 0)
        return true;
    if (Eintrag->Visibility() == TZETVisibility::zetPublic)
        return true;
    return DataCast<TZETPlanobjekt>(Planobjekt) && Eintrag->Visibility() == TZETVisibility::zetMembersOnly
        && IstTeilnehmer(Planobjekt, Eintrag);
}

QString GetDetailsSeparator()
{
    return platform::PlanOptions()->DetailsSeparator();
}

// ---------------------------------------------------------------------------
// Participants

int32_t CompareTeilnehmer(const TZETTeilnehmer* A, const TZETTeilnehmer* B)
{
    if (A->Art() != B->Art())
        return int32_t(A->Art()) - int32_t(B->Art());
    static const QCollator collator { QLocale(QLocale::German, QLocale::Germany) };
    return collator.compare(A->Name(), B->Name());
}

void AddTeilnehmer(TZETKalendereintrag* Eintrag, TZETDataObject* Objekt)
{
    if (!Eintrag || !Objekt)
        return;
    TZETTeilnehmerListe* participants = Eintrag->Teilnehmer();
    // A participant is listed once.
    if (FindTeilnehmerIndex(Eintrag, Objekt) != -1)
        return;
    auto* participant = NewDataObject<TZETTeilnehmer>(participants);
    participants->Add(participant);
    participant->SetDataObjectID(Objekt->ID());
    participant->SetDataObject(Objekt);
    if (DataCast<TZETLehrer>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnLehrer);
    else if (DataCast<TZETKlasse>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnGruppe);
    else if (DataCast<TZETSchueler>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnSchueler);
    else if (DataCast<TZETRaum>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnRaum);
    else if (DataCast<TZETRessource>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnRessource);
    else if (DataCast<TZETVeranstaltung>(Objekt))
        participant->SetArt(TZETTeilnehmerArt::tnKurs);
    participant->SetName(GetTeilnehmerAnzeigetext(participant));
    participants->Sort([](TMarletDataAbstractObject* A, TMarletDataAbstractObject* B) {
        return CompareTeilnehmer(CheckedDataCast<TZETTeilnehmer>(A), CheckedDataCast<TZETTeilnehmer>(B));
    });
}

int32_t FindTeilnehmerIndex(const TZETKalendereintrag* Eintrag, const TZETDataObject* Objekt)
{
    const TZETTeilnehmerListe* participants = Eintrag ? Eintrag->Teilnehmer() : nullptr;
    for (int32_t i = 0; Objekt && participants && i < participants->Count(); ++i)
        if (participants->GetItem(i)->DataObject() == Objekt)
            return i;
    return -1;
}

bool IstTeilnehmer(const TZETDataObject* Objekt, const TZETKalendereintrag* Eintrag)
{
    return FindTeilnehmerIndex(Eintrag, Objekt) != -1;
}

int32_t FindTeilnehmerByRolle(const TZETKalendereintrag* Eintrag, const TZETRolle* Rolle)
{
    const TZETTeilnehmerListe* participants = Eintrag ? Eintrag->Teilnehmer() : nullptr;
    for (int32_t i = 0; participants && i < participants->Count(); ++i)
        if (participants->GetItem(i)->Rolle() == Rolle)
            return i;
    return -1;
}

QString GetTeilnehmerAnzeigetext(const TZETTeilnehmer* Teilnehmer)
{
    if (!Teilnehmer)
        return QString();
    const TZETDataObject* object = Teilnehmer->DataObject();
    if (DataCast<TZETLehrer>(object) || DataCast<TZETKlasse>(object) || DataCast<TZETRaum>(object)
        || DataCast<TZETRessource>(object) || DataCast<TZETSchueler>(object))
        return GetObjektAnzeigetext(object, true);
    if (const auto* lesson = DataCast<TZETVeranstaltung>(object))
        return GetVeranstaltungText(lesson);
    return Teilnehmer->Name();
}

// ---------------------------------------------------------------------------
// Lessons and additional lessons

bool VeranstaltungBetrifft(const TZETVeranstaltung* Veranstaltung, const TZETDataObject* Planobjekt)
{
    return VeranstaltungBetrifftPlanobjekt(Veranstaltung, Planobjekt, nullptr);
}

bool BetrifftVeranstaltungObjekt(const TZETVeranstaltung* Veranstaltung, const TZETDataObject* Objekt)
{
    if (!Veranstaltung || !Objekt)
        return false;
    if (VeranstaltungBetrifftPlanobjekt(Veranstaltung, Objekt, nullptr))
        return true;
    if (AlleTermineVerplant(Veranstaltung))
        return false;
    // The default room is computed (and cached) by the lesson.
    auto* lesson = const_cast<TZETVeranstaltung*>(Veranstaltung);
    return Objekt == lesson->DefaultRoom() || (lesson->Lehrer() && lesson->Lehrer()->Contains(Objekt));
}

bool KlasseHatVeranstaltungMit(const TZETKlasse* Klasse, const TZETDataObject* Planobjekt)
{
    const TZETVeranstaltungsliste* lessons = Klasse ? Klasse->Veranstaltungen() : nullptr;
    for (int32_t i = 0; lessons && i < lessons->Count(); ++i)
        if (VeranstaltungBetrifftPlanobjekt(lessons->GetItem(i), Planobjekt, nullptr))
            return true;
    return false;
}

bool ZusatzunterrichtHatOriginal(const TZETZusatzunterricht* Zusatzunterricht, const TZETDataObject* Objekt)
{
    return Zusatzunterricht && Objekt && Zusatzunterricht->Original()->Contains(Objekt);
}

void AddZusatzunterrichtOriginal(TZETZusatzunterricht* Zusatzunterricht, TZETDataObject* Objekt)
{
    if (!Zusatzunterricht || !Objekt || ZusatzunterrichtHatOriginal(Zusatzunterricht, Objekt))
        return;
    Zusatzunterricht->Original()->Add(Objekt);
}

void RemoveZusatzunterrichtOriginal(TZETZusatzunterricht* Zusatzunterricht, const TZETDataObject* Objekt)
{
    if (ZusatzunterrichtHatOriginal(Zusatzunterricht, Objekt))
        Zusatzunterricht->Original()->Remove(Objekt);
}
