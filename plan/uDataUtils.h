#pragma once
// Free functions of plan logic over the plan data model: default texts and
// small formatting, statistics relevance of lessons, membership tests (list,
// team, building, subject, grade), track and group compatibility of
// appointments, courses, curriculum targets, counts, block identities and
// the duplication of appointments and lessons, the plan objects of an
// appointment, and GUID texts. None keeps state; none raises: nil arguments
// give the empty text, false, 0 or nil.
#include <QString>
#include <QStringList>
#include <QVariant>

#include <cstdint>

#include "foundation/MarletGuid.h"

class TMarletDataList;
struct TMarletDataClassInfo;
class TZETAufgabe;
class TZETDataObject;
class TZETFach;
class TZETGebaeude;
class TZETKalendereintrag;
class TZETKlasse;
class TZETKurswahl;
class TZETLehrer;
class TZETLehrerSollAenderungsSchluessel;
class TZETPlan;
class TZETPlanobjektliste;
class TZETPositionsschema;
class TZETRaum;
class TZETSchueler;
class TZETStammobjekt;
class TZETStammobjektliste;
class TZETTeam;
class TZETTermin;
class TZETUnterrichtsart;
class TZETVeranstaltung;
class TZETVeranstaltungskategorie;
class TZETZeitrahmen;
class TZETZeitraum;
enum class TZETKalenderEintragStatus : uint8_t;
enum class TZETVisibility : uint8_t;

namespace platform {

// The objects chosen for a printout, as plan logic reads them; the printing
// library implements it over its report-link selection.
class TPrintSelection
{
public:
    virtual ~TPrintSelection() = default;
    virtual int32_t Count() const = 0;
    virtual TZETDataObject* GetItem(int32_t Index) const = 0;
};

} // namespace platform

// The kinds of plan objects a selection covers.
enum class TZETDataType : uint8_t {
    dtAlle = 0,
    dtKlassen = 1,
    dtLehrer = 2,
    dtRaeume = 3,
    dtFaecher = 4,
    dtSchueler = 5,
    dtRessourcen = 6,
};

// Kind flags of the object collections: a set bit leaves the kind out.
constexpr int32_t ZETOhneKlassen = 0x02;
constexpr int32_t ZETOhneLehrer = 0x04;
constexpr int32_t ZETOhneRaeume = 0x08;
constexpr int32_t ZETOhneSchueler = 0x20;
constexpr int32_t ZETOhneRessourcen = 0x40;

// ---------------------------------------------------------------------------
// Texts

// Default subject names 1..31 and subject areas 1..5; empty for other numbers.
QString GetStandardFachName(int32_t Nr);
QString GetStandardFachbereichName(int32_t Nr);
// The letter of a target-change operator stored as a number 0..5; empty
// for a null value or any other number.
QString GetOperatorText(const QVariant& Wert);
QString GetKalenderEintragStatusText(TZETKalenderEintragStatus Status);
QString GetVisibilityText(TZETVisibility Sichtbarkeit);
// The names of the participants of an entry or task, joined by ", ".
QString GetTeilnehmerText(const TZETKalendereintrag* Eintrag);
// Product name of the system, its processor architecture and "Prozessor".
QString GetSystemText();
// The value as text, without trailing blanks.
QString GetVariantText(const QVariant& Wert);
// The number with German thousands separators; empty for 0 with LeerBeiNull.
QString FormatAnzahl(int32_t Wert, bool LeerBeiNull);
// Wert with bit Bit (modulo 32) set when Bedingung holds.
int32_t SetzeBitWenn(int32_t Bit, int32_t Wert, bool Bedingung);
QString MakeNummerierterName(const QString& Text, int32_t Nr);

// 36 lower-case hexadecimal characters in the groups 8-4-4-4-12, no braces.
QString GUIDToText(const TMarletGuid& ID);
// The order of the GUIDToText texts of two IDs (-1, 0, 1), found without
// building them: fixed-width hexadecimal texts sort as their numbers.
int CompareGUIDTexts(const TMarletGuid& A, const TMarletGuid& B);
// GUIDToText of the object's ID; empty for none.
QString GetObjektIDText(const TZETDataObject* Objekt);
// Copies the appointment's ID into Guid; leaves Guid as it is for none.
void GetTerminID(const TZETTermin* Termin, TMarletGuid& Guid);
QString GetZeitraumText(const TZETZeitraum* Zeitraum);
// " " + postcode and town, joined by ", " with the street.
QString GetAdresseText(const TZETSchueler* Schueler);
// "(" + the code of V's lesson type + ")" when a type is given and differs.
QString GetUnterrichtsartZusatz(const TZETVeranstaltung* V, const TZETUnterrichtsart* Unterrichtsart);
QString GetKurswahlZusatz(const TZETKurswahl* Kurswahl, const TZETUnterrichtsart* Unterrichtsart);
// With Kurz the classes and course label, else the subject text.
QString GetVeranstaltungBezeichnung(const TZETVeranstaltung* V, bool Kurz, bool MitArt, bool MitKurs = true);
// Codes of the classes where the teacher is first class teacher, code +
// "(2)" where second, joined by ", ".
QString GetKlassenlehrerText(const TZETLehrer* Lehrer);
QString GetLehrerRaeumeText(const TZETLehrer* Lehrer);
QString GetRaumRessourcenText(const TZETRaum* Raum);
QString GetRaumKlassenText(const TZETRaum* Raum);
// The resources of the appointment's rooms (code + "#"), its own and its
// lesson's, each once.
QString GetTerminRessourcenText(const TZETTermin* Termin);

// ---------------------------------------------------------------------------
// Statistics relevance

bool PasstZumZeitkonto(const TZETFach* Fach, const TZETLehrerSollAenderungsSchluessel* Zeitkonto);
bool KlasseZaehltStatistik(const TZETKlasse* Klasse);
bool HatStatistikKlasse(const TZETVeranstaltung* V);
bool IstStatistikRelevant(const TZETVeranstaltung* V);

// ---------------------------------------------------------------------------
// Membership

bool IstGleichesObjekt(const TZETDataObject* A, const TZETDataObject* B);
bool ListeEnthaelt(const TZETDataObject* Objekt, const TMarletDataList* Liste);
// An item of Liste of class Klasse (any when nil) is in Objekte.
bool ListeEnthaeltEines(
    const TMarletDataList* Liste, const TMarletDataList* Objekte, const TMarletDataClassInfo* Klasse);
// One of the objects chosen for a printout is in Liste.
bool AuswahlEnthaeltEines(const platform::TPrintSelection* Auswahl, const TMarletDataList* Liste);
bool KlassenInListe(const TMarletDataList* Klassen, const TMarletDataList* Liste);
bool LehrerHatKlasseInListe(const TZETLehrer* Lehrer, const TMarletDataList* Liste);
// True when the teacher's subject list is empty or holds the subject.
bool UnterrichtetFach(const TZETLehrer* Lehrer, const TZETFach* Fach);
bool LehrerUnterrichtetFach(const TZETLehrer* Lehrer, const TZETFach* Fach);
bool HatLehrerStufe(const TZETLehrer* Lehrer, int32_t VonStufe, int32_t BisStufe);
bool IstImGebaeude(const TZETDataObject* Objekt, const TZETGebaeude* Gebaeude);
bool ObjekteImGebaeude(const TMarletDataList* Objekte, const TZETGebaeude* Gebaeude);

// ---------------------------------------------------------------------------
// Teams (a nil team always passes). Stricter than IstInTeam: an object
// without team belongs to none.

bool GehoertZuTeam(const TZETDataObject* Objekt, const TZETTeam* Team);
bool GehoertZuTeamFuerAenderung(const TZETDataObject* Objekt, const TZETTeam* Team);
bool GehoertZuTeams(const TZETDataObject* Objekt, const TMarletDataList* Teams);
bool KlassenGehoerenZuTeam(const TMarletDataList* Klassen, const TZETTeam* Team);
bool TerminKlassenGehoerenZuTeam(const TZETTermin* Termin, const TZETTeam* Team);
bool ObjekteGehoerenZuTeam(const TMarletDataList* Objekte, const TZETTeam* Team);
// A new list (the caller's) of the objects for which Teams is nil or
// GehoertZuTeams holds, in order.
TZETStammobjektliste* FilterNachTeams(const TMarletDataList* Objekte, const TMarletDataList* Teams);

// ---------------------------------------------------------------------------
// Tracks and groups of appointments

bool SchienenVertraeglich(int32_t A, int32_t B);
bool SchienenPassen(const TZETDataObject* Objekt, const TZETTermin* T1, const TZETTermin* T2);
bool SchienePasstZuPraeferenz(const TZETDataObject* Klasse, const TZETTermin* T, int32_t PraeferenzSchiene);
bool GruppenPassen(const TZETDataObject* Klasse, const TZETTermin* T1, const TZETTermin* T2);

// ---------------------------------------------------------------------------
// Courses

bool IstLK(const TZETVeranstaltung* V);
bool IstAufgestGK(const TZETVeranstaltung* V);
bool UnterrichtsartenPassen(const TZETVeranstaltung* A, const TZETVeranstaltung* B);
bool SameKurs(const TZETVeranstaltung* A, const TZETVeranstaltung* B);
TZETVeranstaltung* FindKlassenKurs(
    const TZETKlasse* Klasse, const TZETFach* Fach, const TZETUnterrichtsart* Unterrichtsart, int32_t KursNr);
// Adds the student to every matching lesson of the class that lacks it;
// the number of lessons changed.
int32_t AddSchuelerZuKurs(TZETSchueler* Schueler, const TZETKlasse* Klasse, const TZETFach* Fach,
    const TZETUnterrichtsart* Unterrichtsart, int32_t KursNr);

// ---------------------------------------------------------------------------
// Curriculum

// An earlier lesson of the class with V's subject, lesson form and type.
TZETVeranstaltung* FindFruehereVeranstaltung(const TZETKlasse* Klasse, const TZETVeranstaltung* V);
// The curriculum target of V in the class, per week or for the statistics
// period; only the first of several like lessons carries it.
float GetStundentafelSoll(const TZETKlasse* Klasse, const TZETVeranstaltung* V, bool ProWoche);
// The category of the first curriculum entry with V's subject, form and type.
TZETVeranstaltungskategorie* GetStundentafelKategorie(const TZETKlasse* Klasse, const TZETVeranstaltung* V);

// ---------------------------------------------------------------------------
// Counts

int32_t GetVerplanteTermineAnzahl(const TZETVeranstaltung* V);
bool AlleTermineVerplant(const TZETVeranstaltung* V);
int32_t CountTermine(const TMarletDataList* Veranstaltungen, int32_t& Verplant, int32_t& Unverplant);
int32_t GetKlassenSchuelerAnzahl(const TZETKlasse* Klasse);
int32_t GetSchuelerAnzahl(const TZETVeranstaltung* V);
int32_t GetSchuelerAnzahlNachGeschlecht(const TZETVeranstaltung* V, uint8_t Geschlecht);
int32_t GetStufeSchuelerAnzahl(const TZETPlan* Plan, int32_t Stufe);
int32_t GetStufeSchuelerAnzahlNachGeschlecht(const TZETPlan* Plan, int32_t Stufe, uint8_t Geschlecht);

// ---------------------------------------------------------------------------
// Block identities and duplication

void AddTerminBlockIDs(const TZETPlan* Plan, QStringList& Liste);
void AddVeranstaltungBlockIDs(const TZETPlan* Plan, QStringList& Liste);
// The index of the first lesson of the plan whose block identity is the
// text; -1 for an empty text or none.
int32_t FindVeranstaltungMitBlockID(const TZETPlan* Plan, const QString& BlockID);
// Gives an appointment the block identity Wert + "." + its position, when
// its identity belongs to its lesson's block (or Erzwingen is set).
void SetzeTerminBlockID(TZETTermin* T, const QString& Wert, bool Erzwingen);
// Gives a lesson and the appointments of its block a new block identity.
void SetzeVeranstaltungBlockID(TZETVeranstaltung* V, const QString& Wert, bool Erzwingen);
// A copy of the appointment, appended to its lesson, with its own block id.
TZETTermin* DuplicateTermin(const TZETTermin* T);
// A copy of the lesson outside every block, appended to the plan's lessons.
TZETVeranstaltung* DuplicateVeranstaltung(const TZETVeranstaltung* V);

// ---------------------------------------------------------------------------
// Collecting objects

void AddTerminPlanobjekte(const TZETTermin* T, TMarletDataList* Liste, int32_t Flags);
// New lists belong to the caller.
TZETPlanobjektliste* GetTerminPlanobjekte(const TZETTermin* T, int32_t Flags);
void AddTerminObjekte(TZETTermin* T, TMarletDataList* Liste, int32_t Flags);
TZETPlanobjektliste* GetMoleculeObjekte(const TZETTermin* T, int32_t Flags);
TZETPlanobjektliste* GetTeilnehmerObjekte(const TZETKalendereintrag* Eintrag);
void AddObjekteVonKlasse(
    const TMarletDataList* Quelle, TMarletDataList* Ziel, const TMarletDataClassInfo* Klasse);
TZETDataObject* FindErstesObjekt(const TMarletDataList* Liste, const TMarletDataClassInfo* Klasse);
TZETPositionsschema* FindPositionsschema(const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen);
