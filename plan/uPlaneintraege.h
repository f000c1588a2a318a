#pragma once
// Plan logic over lessons, blocks and their texts. So far the operations
// that the plan model calls: the block rings of lessons, the repairs of old
// plan files, and the display and sort texts of plan objects.
#include <QString>

#include <cstdint>

#include "plan/uPlaneintraege_Zeit.h"

class TMarletDataList;
struct TMarletDataClassInfo;
class TZETBlock;
class TZETDataObject;
class TZETKlasse;
class TZETLehrer;
class TZETPlan;
class TZETSchueler;
class TZETTermin;
class TZETTerminliste;
class TZETUnterrichtsart;
class TZETVeranstaltung;
class TZETVeranstaltungskategorie;

// Block rings: the lessons with one block identity are linked through
// BlockNext into a ring.
// Takes V out of its ring and links it into the ring of the first lesson
// of the plan with the identity BlockID (before that lesson). A lesson
// alone with its identity has no BlockNext.
void SetzeBlockVerkettung(TZETVeranstaltung* V, const QString& BlockID);
// The appointment and the others with its block identity: from the lessons
// of its block ring when the identity belongs to its lesson's block, else
// from all lessons of the plan. A new list that does not own its items;
// the caller frees it. Empty for an appointment without lesson.
TZETTerminliste* GetVerbundeneTermine(TZETTermin* T);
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
void LoescheTerminMarkierungen(TZETPlan* Plan);

// Course choices of the lesson's students for its subject move from the
// old lesson type to the new one.
void AktualisiereKurswahlUnterrichtsart(TZETVeranstaltung* V, TZETUnterrichtsart* Alt, TZETUnterrichtsart* Neu);
// The category of the class's curriculum entry for the lesson's subject,
// lesson form and lesson type; none without one.
TZETVeranstaltungskategorie* GetStundentafelKategorie(const TZETKlasse* Klasse, const TZETVeranstaltung* V);

// Display texts.
QString GetLehrerName(const TZETLehrer* Lehrer, bool MitKuerzel);
QString GetSchuelerName(const TZETSchueler* Schueler, bool MitKlasse);
QString GetObjektBezeichnung(const TZETDataObject* Objekt);
// 1 class, 2 teacher, 3 room, 4 subject, 5 student, 6 resource, 0 other.
int32_t GetObjektArtNummer(const TZETDataObject* Objekt);
// A student with class; another non-teacher its name unless Kurz (or the
// name is empty); everything else its code.
QString GetObjektName(const TZETDataObject* Objekt, bool Kurz);
// The objects' texts joined by the details separator, only those of
// Filter's class when given; "..." ends the text once it reaches MaxLaenge
// (above 0).
QString GetObjektlistenText(const TMarletDataList* Liste, bool Kurz, int32_t MaxLaenge = 0,
                            const TMarletDataClassInfo* Filter = nullptr);
// Course labels: subject code with course number, then the lesson's
// external text; classes and course label.
QString GetFachKursText(const TZETDataObject* Fach, const TZETUnterrichtsart* Art, int32_t KursNr);
QString GetVeranstaltungsKursText(const TZETVeranstaltung* V);
QString GetVeranstaltungText(const TZETVeranstaltung* V);

// Sorts a list of plan objects by their sort text of the given kind,
// case-insensitively in the user's locale.
void SortiereNachAnzeigetext(TMarletDataList* Liste, uint8_t Art, bool Aufsteigend);
