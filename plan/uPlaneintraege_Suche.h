#pragma once
// Finding plan objects by identity, barcode or text, finding the time
// preference or blocking that applies to an object at a time, sorting lists
// of plan objects by their names, and telling whether a change counts as new
// by the options' rule.
#include <QString>

#include <cstdint>
#include <memory>

#include "foundation/MarletGuid.h"
#include "plan/uDateTime.h"

class QCollator;
class TMarletDataAbstractObject;
class TMarletDataList;
class TZETAbstraktePraeferenz;
class TZETAenderung;
class TZETDataObject;
class TZETFach;
class TZETKlasse;
class TZETPlan;
class TZETRessource;
class TZETSchueler;
class TZETStammobjekt;
class TZETStundentafelEintrag;
class TZETTermin;
class TZETUnterrichtsart;
class TZETUnterrichtsform;
class TZETVeranstaltung;
class TZETVeranstaltungskategorie;
class TZETZeitrahmen;

// The time frame of the first class, else the plan's.
TZETZeitrahmen* GetTerminZeitrahmen(const TZETTermin* Termin);
TZETZeitrahmen* GetVeranstaltungZeitrahmen(const TZETVeranstaltung* V);

// Searches in list order; the first hit or nil.
TZETSchueler* FindSchuelerByGUID(const TZETPlan* Plan, const TMarletGuid& ID);
// Classes, teachers, rooms, subjects, resources (not students).
TZETStammobjekt* FindStammobjektByGUID(const TZETPlan* Plan, const TMarletGuid& ID);
TZETVeranstaltung* FindVeranstaltungByGUID(const TZETPlan* Plan, const TMarletGuid& ID);
TZETTermin* FindTerminByGUID(const TZETPlan* Plan, const TMarletGuid& ID);
// Exact, case-sensitive.
TZETRessource* FindRessourceByBarcode(const TZETPlan* Plan, const QString& Text);
// By code, a teacher also by name (unless OhneLehrername), a student by its
// full name with class; case-insensitive; with Anfang by their beginning.
TZETStammobjekt* FindStammobjektByText(
    const QString& Text, bool Anfang, bool OhneLehrername, const TMarletDataList* Liste);
// The first object whose display text, cut to the text's length, sounds
// like the text (equal Soundex codes).
TZETStammobjekt* FindStammobjektByAnfang(const QString& Text, const TMarletDataList* Liste);
// The Soundex code of the text in Laenge characters (first letter, then
// digits, padded with "0"); empty for an empty text.
QString GetSoundex(const QString& Text, int32_t Laenge);

// Time preferences. Wochentag 0 takes the weekday of Von; tracks pass by
// the track test of the appointments (5 goes with every track, 6 with none
// other).
TZETAbstraktePraeferenz* FindPraeferenzInListe(const TMarletDataList* Liste, TZETDay Wochentag,
    int32_t Schiene, bool NurSperrungen, TZETWeeks Wochen, TZETDateTime Von, TZETDateTime Bis);
TZETAbstraktePraeferenz* FindZeitpraeferenz(const TZETDataObject* Objekt, TZETDay Wochentag, int32_t Schiene,
    const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis);
// The blocking on track 0 or 5 of the object at the time.
TZETAbstraktePraeferenz* FindSperrung(const TZETDataObject* Objekt, TZETDay Wochentag,
    const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis);

// 1 class, 2 teacher, 3 room, 4 subject, 5 student, 6 resource, 0 other.
int32_t GetObjektArtNummer(const TZETDataObject* Objekt);
// The key of the sort kind Art followed by the object's code: 0 its import
// number, 1 its name (teachers and students), 2 its code, 3 its long name,
// 4 a student's class, 5 its groups, 6 a student's tutor.
QString GetSortierSchluessel(const TZETDataObject* Objekt, uint8_t Art = 1);
// The kind number as decimal text followed by the key.
QString GetSortierText(const TZETDataObject* Objekt, uint8_t Art = 1);

// Orders plan objects by their sort texts, case-insensitively in German
// collation. Holds its kind and direction itself, so that sorts may nest.
class TZETSortierVergleich
{
public:
    TZETSortierVergleich(uint8_t Art, bool Aufsteigend);
    // Below 0 when A comes first.
    int32_t operator()(const TMarletDataAbstractObject* A, const TMarletDataAbstractObject* B) const;

private:
    uint8_t FArt;
    bool FAufsteigend;
    std::shared_ptr<const QCollator> FCollator;
};

void SortiereNachAnzeigetext(TMarletDataList* Liste, uint8_t Art, bool Aufsteigend);

// Whether a change modified at Datum is new by the rule (now from the
// program's clock).
bool IstNeuNachRegel(TZETNeueAenderungAb Regel, TZETDateTime LastPublishing, TZETDateTime Datum);
// The same by the options' rule and last publication.
bool IstNeuesDatum(TZETDateTime Datum);
bool IstNeueAenderung(const TZETAenderung* Aenderung);

// One of the appointments that belong together with Termin concerns Objekt.
bool TerminGruppeBetrifft(const TZETTermin* Termin, const TZETDataObject* Objekt);
QString GetTelefon(const TZETDataObject* Objekt);
// The class's curriculum entry of the subject; the other three are compared
// only when given.
TZETStundentafelEintrag* FindStundentafelEintrag(const TZETKlasse* Klasse, const TZETFach* Fach,
    const TZETUnterrichtsart* Unterrichtsart, const TZETUnterrichtsform* Unterrichtsform,
    const TZETVeranstaltungskategorie* Kategorie);
TZETStundentafelEintrag* FindVeranstaltungStundentafelEintrag(
    const TZETKlasse* Klasse, const TZETVeranstaltung* V);
