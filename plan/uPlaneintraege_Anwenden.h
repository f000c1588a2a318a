#pragma once
// Applying a change to a plan entry: from the entry's appointment or
// supervision, its change, assignment and span, the effective, new and
// missing classes, teachers, subjects, rooms and students, the absences that
// apply, and the flags KlasseFehlt, Changes and Modified. Also the tests
// whether an entry takes place for an object, whether its change still
// needs work, and whether it concerns an object.
#include "plan/uDateTime.h"

class TZETDataObject;
class TZETPlaneintrag;
class TZETTermin;

void AktualisierePlaneintrag(TZETPlaneintrag* Eintrag, bool MitFehlzeiten, bool NurOeffentlicheFehlzeiten);
// The entry does not take place for the object (the builders store this in
// Shadow; they pass OhneAbwesenheit false and MitKlassen true).
bool IstEntfall(const TZETDataObject* Objekt, const TZETPlaneintrag* Eintrag, bool OhneAbwesenheit, bool MitKlassen);
// A substitution of the appointment overlapping the span moves it away.
bool IstTerminWeggezogen(const TZETTermin* Termin, TZETDateTime Start, TZETDateTime Ende);
bool IstPlaneintragOffen(const TZETPlaneintrag* Eintrag);
bool BetrifftPlaneintrag(const TZETDataObject* Objekt, const TZETPlaneintrag* Eintrag);
bool PlaneintragEnthaeltRaumOderKlasse(const TZETDataObject* Objekt, const TZETPlaneintrag* Eintrag);
