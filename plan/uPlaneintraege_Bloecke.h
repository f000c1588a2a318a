#pragma once
// Teams, grades and block rings. Lessons that run in parallel as one block
// share a block identity and are linked into a ring through BlockNext; their
// appointments carry block identities made of the lesson's, "." and a number.
// Ring invariant: following BlockNext from any lesson of a block visits every
// lesson of the plan with that identity once and returns to the start; a
// lesson alone with its identity has no BlockNext (or itself).
#include <QString>

#include <cstdint>

class TMarletDataList;
class TZETBlock;
class TZETDataObject;
class TZETFach;
class TZETLehrer;
class TZETPlan;
class TZETTeam;
class TZETTermin;
class TZETTerminliste;
class TZETVeranstaltung;

// Team membership where an object without team belongs to every team.
bool IstInTeam(const TZETDataObject* Stammobjekt, const TZETTeam* Team);
// True for a nil or empty list, else IstInTeam for one of its teams.
bool IstInEinemTeam(const TZETDataObject* Objekt, const TMarletDataList* Teams);
// Clears the list and fills it with the teams of the object (each once).
void GetObjektTeams(const TZETDataObject* Objekt, TMarletDataList* Liste);
// A class of that grade, or an object that a lesson of such a class concerns.
bool IstInStufe(const TZETDataObject* Objekt, int32_t Stufe);
bool LehrerHatFach(const TZETLehrer* Lehrer, const TZETFach* Fach);
// Some object of A is in B; false for an empty A.
bool HatGemeinsameObjekte(const TMarletDataList* ListeA, const TMarletDataList* ListeB);

// Takes V out of its ring and links it into the ring of the first lesson
// of the plan with the identity BlockID (before that lesson). Called by the
// lesson's block-id setter while V still has its old identity.
void SetzeBlockVerkettung(TZETVeranstaltung* V, const QString& BlockID);
// The lesson's block identity, "." and the appointment's position; empty
// when the lesson has no block identity.
QString ErzeugeTerminBlockID(const TZETTermin* Termin);
// Clears the list and fills it with the appointment and the others with its
// block identity: from the lessons of its ring when the identity belongs to
// its lesson's block, else from all lessons of the plan.
void SammleVerbundeneTermine(TZETTermin* Termin, TMarletDataList* Liste);
// Clears the list and fills it with the lessons of V's ring, sorted in the
// order of the lesson list.
void GetBlockVeranstaltungen(TZETVeranstaltung* V, TMarletDataList* Liste);
// New lists (not owning; the caller frees them): the appointments of the
// appointment's molecule, and those SammleVerbundeneTermine collects.
TZETTerminliste* GetTerminGruppe(const TZETTermin* Termin);
TZETTerminliste* GetVerbundeneTermine(TZETTermin* Termin);
// Links V and the other lessons with its identity in lesson-list order.
void ErneuereBlock(TZETVeranstaltung* V);
void VerketteBloecke(TZETPlan* Plan);
// Unlinks every lesson and builds all rings anew from the identities.
void ErneuereBlockverkettung(TZETPlan* Plan);
void SetzeBlockBand(TZETPlan* Plan, TZETBlock* Block, int32_t Wert);
// Numbers the distinct course types of the blocks 1, 2, 3 ... as bands.
void NummeriereBlockKursarten(TZETPlan* Plan);
// Frees blocks without class; gives the others the grade of their class.
void SetzeBlockStufen(TZETPlan* Plan);
// Marker resets: written directly, nothing logged.
void LoescheTerminMarkierungen(TZETPlan* Plan);
void LoescheAenderungMarkierungen(TZETPlan* Plan);
void LoescheFehlzeitMarkierungen(TZETPlan* Plan);
// "Herr" for 1, "Frau" for 2, else empty.
QString GetAnredeText(uint8_t Geschlecht);
