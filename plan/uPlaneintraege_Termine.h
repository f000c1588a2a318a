#pragma once
// Appointment occurrences and validity: when a lesson appointment actually
// takes place (its next occurrence, its plan weeks, the validity of the
// plan, its lesson, the lesson's first class and the time windows, the
// lesson-free calendar entries), how long it lasts, the texts of its dates,
// weeks and validity, and the moves of a molecule's appointments.
#include <QList>
#include <QString>

#include <cstdint>

#include "plan/uDateTime.h"

class TZETDataObject;
class TZETKlasse;
class TZETPlan;
class TZETTermin;
class TZETVeranstaltung;
class TZETZeitrahmen;
class TZETZeitraum;

// --- Occurrences and weeks --------------------------------------------------

// The first occurrence at or after Ab that starts before Bis: a recurring
// appointment week by week in the weeks it takes place in, valid and not
// blocked by a public lesson-free entry for the object; a one-off one when
// it does not start before Ab and overlaps the span. An end at 0:00 of the
// start's day is the next midnight.
bool FindTerminVorkommen(const TZETPlan* Plan, const TZETDataObject* Objekt, const TZETTermin* Termin,
                         TZETDateTime Ab, TZETDateTime Bis, TZETDateTime& Start, TZETDateTime& Ende);
bool FindErstesTerminVorkommen(const TZETPlan* Plan, const TZETDataObject* Objekt, const TZETTermin* Termin,
                               TZETDateTime& Start, TZETDateTime& Ende);
bool FindTerminVorkommenImBereich(const TZETTermin* Termin, TZETDateTime& Start, TZETDateTime& Ende,
                                  TZETDateTime Von, TZETDateTime Bis);
bool IstTerminImBereich(const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis);
TZETTermin* FindTerminImBereich(const TZETVeranstaltung* Veranstaltung, TZETDateTime Von, TZETDateTime Bis);
// Recurring: W in the effective week set (never above 63); one-off:
// scheduled and starting in plan week W.
bool TerminInWoche(const TZETTermin* Termin, int32_t W);
bool TerminInWochenbereich(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis);
bool IstWochentagImZeitraum(TZETDay Wochentag, TZETDateTime Von, TZETDateTime Bis);
uint8_t GetTerminWochentag(const TZETTermin* Termin);
bool IstTerminAmWochentag(const TZETTermin* Termin, TZETDay W);
bool GetTerminInPlanwoche(const TZETTermin* Termin, int32_t W, TZETDateTime& Start, TZETDateTime& Ende);
bool FindetTerminInWocheStatt(const TZETTermin* Termin, int32_t W);
bool FindetTerminInWocheGueltigStatt(const TZETTermin* Termin, int32_t W);
bool TerminTageszeitenUeberschneiden(const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis);
bool TermineInGleicherWoche(const TZETTermin* Termin1, const TZETTermin* Termin2);
bool HabenTermineGemeinsamesDatum(const TZETTermin* Termin1, const TZETTermin* Termin2);
bool IstGleicherTerminOderBlock(const TZETTermin* Termin1, const TZETTermin* Termin2);

// --- Validity ---------------------------------------------------------------
// An unset end (0) of the resulting validity bounds nothing.

void GetTerminGueltigkeit(const TZETPlan* Plan, const TZETTermin* Termin, TZETDate& Von, TZETDate& Bis);
void GetTerminStundenplanGueltigkeit(const TZETPlan* Plan, const TZETTermin* Termin, TZETDate& Von, TZETDate& Bis);
bool IstInAusgeschlossenemZeitraum(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Von,
                                   TZETDateTime Bis);
bool SchliesstZeitraumAus(const TZETZeitraum* LessonZeitraum, const TZETZeitraum* Zeitraum, TZETDateTime Von,
                          TZETDateTime Bis);
bool IstTerminGueltigAm(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Datum);
bool IstTerminGueltig(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Start, TZETDateTime Ende);
bool IstTerminImStundenplanzeitraum(const TZETPlan* Plan, const TZETTermin* Termin, TZETDateTime Start,
                                    TZETDateTime Ende);
bool TerminGueltigkeitenUeberschneiden(const TZETPlan* Plan, const TZETTermin* Termin1, const TZETTermin* Termin2);

// --- Durations --------------------------------------------------------------

float GetNettoMinuten(const TZETZeitrahmen* Zeitrahmen, bool PauseZaehlt, TZETDateTime Start, TZETDateTime Ende);
float GetNettoStunden(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start, TZETDateTime Ende, float MinProStd);
float GetNettoPlanStunden(const TZETPlan* Plan, const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start,
                          TZETDateTime Ende);
float GetTerminDauer(const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen);
float GetTerminDauerFuerObjekt(const TZETDataObject* Objekt, const TZETTermin* Termin);
float GetTerminLektionen(const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen);
float GetSollStunden(const TZETTermin* Termin);
bool IstDoppelstunde(const TZETTermin* Termin);
TZETDateTime GetSollEnde(const TZETTermin* Termin, TZETDateTime Start);
TZETDateTime GetSollEndeImZeitrahmen(const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start);
bool GetTerminAnteil(const TZETTermin* Termin, TZETDateTime& Start, TZETDateTime& Ende, TZETDateTime Von,
                     TZETDateTime Bis);
float GetTerminAnteilLektionen(const TZETPlan* Plan, const TZETTermin* Termin, const TZETZeitrahmen* Zeitrahmen,
                               TZETDateTime Von, TZETDateTime Bis);
// Modus 0 all appointments, 1 scheduled ones, 2 unscheduled ones.
float GetVeranstaltungsStunden(const TZETVeranstaltung* Veranstaltung, const TZETDataObject* Objekt, int32_t Modus,
                               int32_t W);
float GetVeranstaltungsLektionen(const TZETKlasse* Klasse, const TZETVeranstaltung* Veranstaltung,
                                 const TZETDataObject* Objekt, bool OhneGeplante, bool ProWoche);
TZETTime GetZeitrahmenSchluss(const TZETZeitrahmen* Zeitrahmen);

// --- Dates and texts --------------------------------------------------------

// The dates from Ab (the plan's validity start for 0) to the end of the
// plan's validity on which the appointment takes place; their number.
int32_t GetTerminDaten(const TZETTermin* Termin, QList<TZETDate>& Liste, TZETDateTime Ab);
QString FormatTerminDatum(const TZETTermin* Termin, const QString& Format, TZETDateTime Datum);
int32_t GetTerminDatenText(const TZETTermin* Termin, const QString& Format, QString& Text);
QString GetTerminDatenTextNachEinstellung(const TZETTermin* Termin);
QString GetGueltigkeitText(const TZETTermin* Termin);
QString GetWochenText(const TZETPlan* Plan, bool Wiederholt, TZETWeeks Wochen, bool Lang);
QString GetVeranstaltungsWochenText(const TZETVeranstaltung* Veranstaltung);
QString GetTerminWochenbeschreibung(const TZETTermin* Termin, int32_t W);
QString GetTerminTagZeitText(const TZETPlan* Plan, const TZETTermin* Termin, bool MitWochentag);
QString GetTerminPeriodeText(const TZETTermin* Termin);

// --- Changing appointments ----------------------------------------------------

void EntplaneMolekuel(TZETTermin* Termin);
void StelleMolekuelZeitenWiederHer(TZETTermin* Termin);
