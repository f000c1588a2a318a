#pragma once
// Free functions of plan logic over the plan data model. So far the ones
// the plan model itself calls: GUID texts and the block identities of
// lessons and appointments.
#include <QString>

#include <cstdint>

#include "foundation/MarletGuid.h"

class TZETPlan;
class TZETStammobjekt;
class TZETTermin;
class TZETVeranstaltung;

// 36 lower-case hexadecimal characters in the groups 8-4-4-4-12, no braces.
QString GUIDToText(const TMarletGuid& ID);
// The order of the GUIDToText texts of two IDs (-1, 0, 1), found without
// building them: fixed-width hexadecimal texts sort as their numbers.
int CompareGUIDTexts(const TMarletGuid& A, const TMarletGuid& B);
// GUIDToText of the object's ID; empty for none.
QString GetObjektIDText(const TZETStammobjekt* Objekt);

// The index of the first lesson of the plan whose block identity is the
// text; -1 for an empty text or none.
int32_t FindVeranstaltungMitBlockID(const TZETPlan* Plan, const QString& BlockID);
// Gives an appointment the block identity Wert + "." + its position, when
// its identity belongs to its lesson's block (or Erzwingen is set).
void SetzeTerminBlockID(TZETTermin* T, const QString& Wert, bool Erzwingen);
// Gives a lesson and the appointments of its block a new block identity.
void SetzeVeranstaltungBlockID(TZETVeranstaltung* V, const QString& Wert, bool Erzwingen);
