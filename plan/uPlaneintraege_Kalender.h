#pragma once
// Calendar entries and participants: which spans lesson-free entries block,
// school-day arithmetic, the duration and due texts of entries and tasks,
// participant lists, and lesson-membership tests. Spans are half-open.
#include <QString>

#include <cstdint>

#include "plan/uDateTime.h"

class TZETAbstrakterTermin;
class TZETAufgabe;
class TZETDataObject;
class TZETKalendereintrag;
class TZETKlasse;
class TZETPlan;
class TZETRolle;
class TZETTeilnehmer;
class TZETVeranstaltung;
class TZETZusatzunterricht;

// Visible to the object: public, or members-only with the object among the
// participants; for no object an entry without participants too.
bool IstKalendereintragSichtbar(const TZETDataObject* Planobjekt, const TZETKalendereintrag* Eintrag);
// The first lesson-free (and all-day) entry of the plan's calendar visible
// to the object that overlaps the span; nil when none.
TZETKalendereintrag* FindGanztaegigUnterrichtsfreiEintrag(
    const TZETPlan* Plan, const TZETDataObject* Planobjekt, TZETDateTime Von, TZETDateTime Bis);
TZETKalendereintrag* FindUnterrichtsfreiEintrag(
    const TZETPlan* Plan, const TZETDataObject* Planobjekt, TZETDateTime Von, TZETDateTime Bis);
bool IstUnterrichtsfrei(
    const TZETPlan* Plan, const TZETDataObject* Planobjekt, TZETDateTime Von, TZETDateTime Bis);
// A public lesson-free entry visible to the object covers the whole span.
bool IstDurchKalendereintragGesperrt(
    const TZETPlan* Plan, const TZETDataObject* Planobjekt, TZETDateTime Von, TZETDateTime Bis);
// While one lives, the searches above over the plan's calendar walk only
// its lesson-free entries, collected when it began, in calendar order: for
// work over many occurrences that does not change the calendar meanwhile.
// Scopes nest; the outermost one counts.
class TZETUnterrichtsfreiScope
{
public:
    explicit TZETUnterrichtsfreiScope(const TZETPlan* Plan);
    ~TZETUnterrichtsfreiScope();
    TZETUnterrichtsfreiScope(const TZETUnterrichtsfreiScope&) = delete;
    TZETUnterrichtsfreiScope& operator=(const TZETUnterrichtsfreiScope&) = delete;

private:
    bool FOwner = false;
};
// The appointment takes place on a day of the range that is not lesson-free.
bool FindetTerminStatt(const TZETAbstrakterTermin* Termin, TZETDateTime Von, TZETDateTime Bis);
// The part of Datum's day that the entry leaves or takes; true when it
// touches that day.
bool GetKalendereintragTagesbereich(
    const TZETKalendereintrag* Eintrag, TZETDate Datum, TZETDateTime& Von, TZETDateTime& Bis);
// Datum moved by Anzahl school days within the timetable period; Vorgabe
// when it does not move.
TZETDateTime AddUnterrichtstage(
    const TZETPlan* Plan, int32_t Anzahl, TZETDateTime Datum, TZETDateTime Vorgabe);
// By whole days for an all-day entry, else by time.
bool KalendereintragUeberschneidet(const TZETKalendereintrag* Eintrag, TZETDateTime Von, TZETDateTime Bis);

// The end to show: for an all-day entry the last day it covers.
TZETDateTime GetKalendereintragAnzeigeEnde(const TZETKalendereintrag* Eintrag);
QString GetKalendereintragDauerText(const TZETKalendereintrag* Termin);
QString GetAufgabeFaelligText(const TZETKalendereintrag* Termin);
bool IstTerminUeberfaellig(const TZETKalendereintrag* Termin);
bool IstAufgabeAktiv(const TZETKalendereintrag* Aufgabe);
// The separator of listed objects in plan texts, from the options.
QString GetDetailsSeparator();

// Participants, kept sorted by kind and name.
int32_t CompareTeilnehmer(const TZETTeilnehmer* A, const TZETTeilnehmer* B);
void AddTeilnehmer(TZETKalendereintrag* Eintrag, TZETDataObject* Objekt);
int32_t FindTeilnehmerIndex(const TZETKalendereintrag* Eintrag, const TZETDataObject* Objekt);
bool IstTeilnehmer(const TZETDataObject* Objekt, const TZETKalendereintrag* Eintrag);
int32_t FindTeilnehmerByRolle(const TZETKalendereintrag* Eintrag, const TZETRolle* Rolle);
QString GetTeilnehmerAnzeigetext(const TZETTeilnehmer* Teilnehmer);

// Lessons and additional lessons.
bool VeranstaltungBetrifft(const TZETVeranstaltung* Veranstaltung, const TZETDataObject* Planobjekt);
bool BetrifftVeranstaltungObjekt(const TZETVeranstaltung* Veranstaltung, const TZETDataObject* Objekt);
bool KlasseHatVeranstaltungMit(const TZETKlasse* Klasse, const TZETDataObject* Planobjekt);
bool ZusatzunterrichtHatOriginal(const TZETZusatzunterricht* Zusatzunterricht, const TZETDataObject* Objekt);
void AddZusatzunterrichtOriginal(TZETZusatzunterricht* Zusatzunterricht, TZETDataObject* Objekt);
void RemoveZusatzunterrichtOriginal(TZETZusatzunterricht* Zusatzunterricht, const TZETDataObject* Objekt);
