#pragma once
// Plan logic over lessons, blocks and their texts. So far the operations
// that the plan model calls: the block rings of lessons, the repairs of old
// plan files, and the display and sort texts of plan objects.
#include <QString>

#include <cstdint>

class TMarletDataList;
class TZETBlock;
class TZETDataObject;
class TZETLehrer;
class TZETPlan;
class TZETSchueler;
class TZETVeranstaltung;

// Block rings: the lessons with one block identity are linked through
// BlockNext into a ring.
// Takes V out of its ring and links it into the ring of the first lesson
// of the plan with the identity BlockID (before that lesson).
void SetzeBlockVerkettung(TZETVeranstaltung* V, const QString& BlockID);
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

// Display texts.
QString GetLehrerName(const TZETLehrer* Lehrer, bool MitKuerzel);
QString GetSchuelerName(const TZETSchueler* Schueler, bool MitKlasse);
QString GetObjektBezeichnung(const TZETDataObject* Objekt);
// 1 class, 2 teacher, 3 room, 4 subject, 5 student, 6 resource, 0 other.
int32_t GetObjektArtNummer(const TZETDataObject* Objekt);

// Sorts a list of plan objects by their sort text of the given kind,
// case-insensitively in the user's locale.
void SortiereNachAnzeigetext(TMarletDataList* Liste, uint8_t Art, bool Aufsteigend);
