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
// Whether anything the object's entries show changed at or after
// Zeitpunkt: the entries of Von .. Bis (ImZeitraum) or of the week
// template, with publishable changes only; an entry counts by its change's
// time (MitAenderungen) or by its appointment's or lesson's time of change.
// Built with the entry builders.
bool IstGeaendertSeit(const TZETDataObject* Objekt, bool MitAenderungen, bool ImZeitraum, TZETDateTime Zeitpunkt,
                      TZETDateTime Von, TZETDateTime Bis);
