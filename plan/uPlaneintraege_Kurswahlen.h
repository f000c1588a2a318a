#pragma once
// Course choices bound to courses. A course is a lesson with subject,
// course number and lesson type; its parts are the lessons that are the
// same course (IstGleicherKurs), so that a student moves in and out of all
// parts together. A student in a lesson's student list has that lesson in
// his own lesson list, and the other way round.
#include <QString>

#include <cstdint>

class TZETFach;
class TZETKlasse;
class TZETKurswahl;
class TZETSchueler;
class TZETUnterrichtsart;
class TZETVeranstaltung;

bool IstGleicherKurs(const TZETVeranstaltung* A, const TZETVeranstaltung* B);
bool KurswahlPasstZuKurs(const TZETKurswahl* Kurswahl, const TZETVeranstaltung* Veranstaltung, bool MitAktuellem);
// Enters the student into every part of the course in his class and binds
// the choice to it (unless Behalten, after leaving the choice's old course);
// the number of lessons added to the student.
int32_t SetzeKurswahlKurs(TZETSchueler* Schueler, TZETKurswahl* Kurswahl, TZETVeranstaltung* Kurs, bool Behalten);
// Takes the student out of the course (only this lesson, or all its parts)
// and unbinds his choices of it; the number of lessons removed.
int32_t EntferneSchuelerAusKurs(TZETSchueler* Schueler, TZETVeranstaltung* Kurs, bool NurDieser);
TZETVeranstaltung* GetKurswahlKurs(const TZETKurswahl* Kurswahl);
QString GetKurswahlKursText(const TZETKurswahl* Kurswahl, bool MitDetails, const TZETUnterrichtsart* Standardart);
// The Nr-th (0-based) choice the student chose for his class's semester.
TZETKurswahl* GetGewaehlteKurswahl(const TZETSchueler* Schueler, int32_t Nr);
QString GetGewaehlteKurswahlText(const TZETSchueler* Schueler, int32_t Nr);
QString GetKurswahlText(const TZETSchueler* Schueler);
// KursNr -2 and a nil lesson type match any.
TZETKurswahl* FindKurswahl(const TZETSchueler* Schueler, const TZETFach* Fach, const TZETUnterrichtsart* Unterrichtsart,
                           int32_t KursNr);
TZETKurswahl* FindKurswahlZuKurs(const TZETSchueler* Schueler, const TZETVeranstaltung* Kurs);
// Students minus the target size, truncated toward zero.
int32_t GetKursAbweichung(const TZETVeranstaltung* Veranstaltung);
// Whether V is the part of its course that the class lists first.
bool IstErsterKursteil(const TZETKlasse* Klasse, const TZETVeranstaltung* Veranstaltung);
int32_t GetStufeKlassenAnzahl(int32_t Stufe);
QString GetKursBlockName(const TZETVeranstaltung* Veranstaltung);
