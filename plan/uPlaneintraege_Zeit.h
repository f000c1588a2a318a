#pragma once
// The time model of plan logic: plan weeks and their dates, week sets, the
// days of the plan week, span overlaps, minutes, lessons and time units,
// the date, week, time and duration texts, and the time frames that map
// clock times to the slots (rows) and time units of a school day.
//
// Plan weeks always begin on the Monday of their ISO week; the plan's
// Wochenstart and Wochenende only number the days inside the plan week and
// give its length. Spans are half-open unless a routine compares whole days.
// Durations are minutes as single-precision numbers. "Today" and "now" come
// from the program's one clock (platform::Clock), names of days and months
// from the user's locale.
#include <QString>

#include <cstdint>

#include "plan/uDateTime.h"

class TZETPlan;
class TZETStammobjekt;
class TZETTermin;
class TZETVeranstaltung;
class TZETZeitrahmen;
class TZETZeitraum;

namespace platform {
struct TFormatSettings;

// The format settings of plan texts: the user's locale, with the short day
// and month names without their abbreviation dot ("Mo", "Jan").
const TFormatSettings& PlanFormatSettings();
// The Monday of the ISO week of the date, at 0:00.
TZETDate WochenstartDatum(TZETDateTime Datum);
// ISO 8601 week number (1..53) and the ISO year it belongs to.
int32_t ISOWoche(TZETDateTime Datum, int32_t* Jahr = nullptr);

} // namespace platform

// --- Plan weeks -------------------------------------------------------------

// Plan week of the date: 1 for the week of the timetable period's start,
// 0 outside the period's weeks.
int32_t GetWochenIndex(const TZETPlan* Plan, TZETDateTime Datum);
// The same number without the range test, counted without sign.
int32_t GetWochenNummer(const TZETPlan* Plan, TZETDateTime Datum);
// 1 + the weeks between the week starts of A and B.
int32_t WochenZwischen(TZETDateTime A, TZETDateTime B);
int32_t GetPlanWochenAnzahl(const TZETPlan* Plan);
int32_t GetAktuelleWoche(const TZETPlan* Plan);
TZETDate GetWochenDatumAb(int32_t Woche, TZETDateTime Bezug);
// The Monday of plan week Woche.
TZETDate GetWochenDatum(const TZETPlan* Plan, int32_t Woche);
TZETDate GetWochentagDatum(const TZETPlan* Plan, int32_t Woche, TZETDay Tag);
TZETDate GetPlanWochenBeginn(const TZETPlan* Plan, TZETDateTime Datum);
TZETDate GetPlanWochenEnde(const TZETPlan* Plan, TZETDateTime Datum);
// Start: the first school day of the week (its Monday in a school that starts
// on Monday); Ende: 0:00 after the last school day.
void GetPlanWochenZeitraum(const TZETPlan* Plan, int32_t Woche, TZETDateTime& Start, TZETDateTime& Ende);
// Whether the weekday is a school day of the plan's week, from Wochenstart
// to Wochenende in the week's own order (Sunday to Thursday holds Monday).
bool IstPlanWochentag(const TZETPlan* Plan, TZETDay Tag);
// ISO week number of the plan week counted from Bezug; 0 for week 0.
uint16_t GetKalenderwoche(int32_t Woche, TZETDateTime Bezug);

// --- Week selection: all weeks, then the time windows, then the plan weeks --

int32_t GetWochenauswahlAnzahl(const TZETPlan* Plan);
void GetWochenauswahl(const TZETPlan* Plan, int32_t Index, int32_t& Woche, TZETZeitraum*& Zeitraum);
QString GetWochenauswahlText(const TZETPlan* Plan, int32_t Index, bool MitPlanwoche, bool KurzesDatum);

// --- Week sets ----------------------------------------------------------------

int32_t ZaehleWochen(TZETWeeks Wochen);
bool IstAlleWochen(const TZETPlan* Plan, TZETWeeks Wochen);
TZETWeeks BeschraenkeAufPlanwochen(const TZETPlan* Plan, TZETWeeks Wochen);
// The weeks of the set in which the lesson can take place: bounded by the
// plan's validity (or the timetable period) and the lesson's validity.
TZETWeeks GetWirksameWochen(const TZETVeranstaltung* Veranstaltung, TZETWeeks Wochen);
TZETWeeks GetWirksameStundenplanWochen(const TZETVeranstaltung* Veranstaltung, TZETWeeks Wochen);
TZETWeeks GetVeranstaltungWochen(const TZETVeranstaltung* Veranstaltung);
TZETWeeks GetVeranstaltungStundenplanWochen(const TZETVeranstaltung* Veranstaltung);
TZETWeeks GetTerminWochen(const TZETTermin* Termin);
TZETWeeks GetTerminStundenplanWochen(const TZETTermin* Termin);

// --- Week texts ---------------------------------------------------------------

QString GetKalenderwocheNummerText(const TZETPlan* Plan, int32_t Woche);
// ISO week numbers of the set's weeks counted from Von, up to Bis, joined by ",".
QString GetWochenListeText(TZETWeeks Wochen, TZETDateTime Von, TZETDateTime Bis);
// ISO week numbers of the set's plan weeks with runs as ranges: "36-38,40,42,43".
QString GetWochenBereichText(const TZETPlan* Plan, TZETWeeks Wochen);
// "36. Woche 2025", the year being the ISO year of the week.
QString GetKalenderwocheText(TZETDateTime Datum);
QString GetKalenderwochenText(int32_t Woche, TZETDateTime Bezug);
QString GetPlanKalenderwochenText(const TZETPlan* Plan, int32_t Woche);

// --- Days of the plan week (Tag an ISO weekday, N a 0-based day index) -------

TZETDay GetWochentag(TZETDateTime Datum);
int32_t GetPlanTagOffset(const TZETPlan* Plan, TZETDay Tag);
int32_t GetPlanTagIndex(const TZETPlan* Plan, TZETDay Tag);
int32_t GetTageProWoche(const TZETPlan* Plan);
TZETDay GetPlanWochentag(const TZETPlan* Plan, int32_t N);
TZETDay PlanTagZuWochentag(const TZETPlan* Plan, int32_t N);
bool IstWochentagImBereich(const TZETPlan* Plan, TZETDay Tag, TZETDay Von, TZETDay Bis);
int32_t GetTagAbstand(const TZETPlan* Plan, TZETDay Tag, TZETDay Von, TZETDay Bis);
// The locale's short and long day names; empty for no day.
QString GetWochentagName(TZETDay Tag);
QString GetWochentagLangname(TZETDay Tag);
QString GetPlanWochentagName(const TZETPlan* Plan, int32_t N);
QString GetPlanWochentagLangname(const TZETPlan* Plan, int32_t N);

// --- Overlaps -----------------------------------------------------------------

bool ZeitraeumeUeberschneiden(TZETDateTime S1, TZETDateTime E1, TZETDateTime S2, TZETDateTime E2);
bool ZeitraeumeSchnitt(TZETDateTime& S, TZETDateTime& E, TZETDateTime S1, TZETDateTime E1, TZETDateTime S2,
                       TZETDateTime E2);
bool TageszeitenUeberschneiden(TZETDateTime S1, TZETDateTime E1, TZETDateTime S2, TZETDateTime E2);
bool TageszeitenSchnitt(TZETDateTime& S, TZETDateTime& E, TZETDateTime S1, TZETDateTime E1, TZETDateTime S2,
                        TZETDateTime E2);
// Whole days, both ends included.
bool TageUeberschneiden(TZETDateTime S1, TZETDateTime E1, TZETDateTime S2, TZETDateTime E2);

// --- Time of day and minutes --------------------------------------------------

TZETTime GetTageszeit(TZETDateTime D);
bool IstMitternacht(TZETDateTime D);
TZETDateTime GetEndzeit(TZETDateTime Start, TZETDateTime Ende);
void OrdneVonBis(TZETDateTime& A, TZETDateTime& B);
void NimmFrueheren(TZETDateTime& A, TZETDateTime B);
TZETDateTime SpaeteresDatum(TZETDateTime A, TZETDateTime B);
TZETDateTime FrueheresDatum(TZETDateTime A, TZETDateTime B);
TZETDateTime DatumNichtVor(TZETDateTime A, TZETDateTime B);
TZETTime MinutenZuZeit(int32_t M);
TZETDateTime ZeitAusMinuten(int32_t M);
TZETTime MinutenZuUhrzeit(float X);
TZETDateTime AddMinuten(TZETDateTime D, float M);
int32_t ZeitInMinuten(float X);
int32_t MinutenZwischen(TZETDateTime A, TZETDateTime B);
void SetzeZeitraumVariant(TZETDateTime& V, TZETDateTime Ende, TZETDateTime Start);

// --- Lessons, time units and durations ----------------------------------------
// A divisor of 0 (minutes per lesson, units per lesson) counts as 1.

float MinutenInStunden(float Minuten, float MinProStd);
float MinutenInPlanStunden(const TZETPlan* Plan, const TZETZeitrahmen* Zeitrahmen, float Minuten);
float MinutenInEinheiten(const TZETPlan* Plan, const TZETZeitrahmen* Zeitrahmen, float Minuten);
float StundenInMinuten(const TZETPlan* Plan, float Stunden);
float AufStatistikWochenRechnen(const TZETPlan* Plan, float Wert);
QString GetDauerText(const TZETPlan* Plan, bool LeerBeiNull, TZETDurationDisplayFormat Modus, float Minuten,
                     const TZETZeitrahmen* Zeitrahmen, int32_t Nachkommastellen, bool ZeitStattBruch);
QString GetStundenText(const TZETPlan* Plan, TZETDurationDisplayFormat Modus, float Stunden);
QString GetDauerZwischenText(const TZETPlan* Plan, TZETDateTime Start, TZETDateTime Ende);
// "#,##0.###" in the user's locale.
QString FormatZahl(double X);
QString FormatZahlNachkomma(int32_t Nachkommastellen, double X);
QString GetZeitdauerText(int32_t Tage);
QString GetTageDauerText(TZETDateTime Von, TZETDateTime Bis);

// --- Further helpers ----------------------------------------------------------

int32_t StrToIntSicher(const QString& Text);
float StrToFloatSicher(const QString& Text);
bool IstZwischen(uint8_t Wert, uint8_t A, uint8_t B);
// Track letters of tracks 0..7; empty outside.
QString GetSchienenText(int32_t Index);
int32_t GetSchienenIndex(const QString& Text);
QString GetPlanausgabeText(int32_t Nummer);

// --- Date and time texts ------------------------------------------------------

QString GetDatumKurzText(TZETDateTime D);
QString GetTagMonatText(TZETDateTime D);
QString GetDatumText(TZETDateTime D);
QString GetUhrzeitText(TZETDateTime D);
QString GetZeitText(TZETDateTime D);
QString GetZeitstempelText(TZETDateTime D);
QString GetDatumBisText(TZETDateTime Von, TZETDateTime Bis);
QString GetZeitspanneText(TZETDateTime Von, TZETDateTime Bis);
QString GetRelativesDatumText(const QString& Format, TZETDateTime D);
QString GetVonBisText(TZETDateTime Von, TZETDateTime Bis);

// --- Time frames: rows by time ------------------------------------------------
// Clock times are compared as times of day rebuilt from hour and minute.

int32_t GetZeitrahmenzeile(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);
int32_t GetZeitrahmenzeileIndex(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);
int32_t GetZeitrahmenzeileVorher(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);
int32_t FindZeitrahmenzeile(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);
int32_t FindZeitrahmenzeileImBereich(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Von, TZETDateTime Bis);
int32_t FindZeitrahmenzeileByStart(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);
int32_t FindZeitrahmenzeileByEnde(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);
int32_t FindZeitrahmenzeileByGrenze(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);
TZETTime GetZeitrahmenBeginn(const TZETZeitrahmen* Zeitrahmen);
TZETTime GetZeitrahmenEnde(const TZETZeitrahmen* Zeitrahmen);
TZETTime GetZeileStart(const TZETZeitrahmen* Zeitrahmen, int32_t I);
TZETTime GetZeileEnde(const TZETZeitrahmen* Zeitrahmen, int32_t I);
bool GetZeitrahmenzeileZeiten(const TZETZeitrahmen* Zeitrahmen, int32_t I, TZETTime& Start, TZETTime& Ende);
QString GetStundenBezeichnung(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);
QString GetZeilenBezeichnung(const TZETZeitrahmen* Zeitrahmen, int32_t I);

// --- Time frames: time units (unit index = row x EinheitenProStd + unit) ------

void GetStartEinheit(const TZETZeitrahmen* Zeitrahmen, int32_t Zeile, TZETDateTime Zeit, int32_t& Einheit,
                     TZETDateTime& Beginn);
void GetStartStunde(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit, int32_t& Einheit, TZETDateTime& Beginn);
void GetEndEinheit(const TZETZeitrahmen* Zeitrahmen, int32_t Zeile, TZETDateTime Zeit, int32_t& Einheit,
                   TZETDateTime& Ende);
void GetEndStunde(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit, int32_t& Einheit, TZETDateTime& Ende);
void GetZeitrahmenBereich(const TZETZeitrahmen* Zeitrahmen, int32_t& VonEinheit, int32_t& BisEinheit,
                          TZETDateTime Start, TZETDateTime Ende);
void GetZeitrahmenBereichGerundet(const TZETZeitrahmen* Zeitrahmen, int32_t& VonEinheit, int32_t& BisEinheit,
                                  TZETDateTime Start, TZETDateTime Ende);
void GetZeitrahmenStunden(const TZETZeitrahmen* Zeitrahmen, int32_t& VonEinheit, int32_t& BisEinheit,
                          TZETDateTime Start, TZETDateTime Ende, TZETDateTime& VonZeit, TZETDateTime& BisZeit);
int32_t GetZeitrahmenStundenAnzahl(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start, TZETDateTime Ende);
int32_t GetZeitrahmenEinheit(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);
bool GetEinheitZeiten(const TZETZeitrahmen* Zeitrahmen, int32_t U, TZETTime& Start, TZETTime& Ende);
TZETTime GetEinheitEnde(const TZETZeitrahmen* Zeitrahmen, int32_t U);
// Tag is the 0-based day index of the plan week.
void GetStundeZeitraum(const TZETPlan* Plan, const TZETZeitrahmen* Zeitrahmen, int32_t Woche, int32_t Tag,
                       int32_t Einheit, TZETDateTime& Start, TZETDateTime& Ende);
TZETDateTime RasteAufEinheit(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Zeit);

// --- Time frames: breaks ------------------------------------------------------

bool IstPause(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Von, TZETDateTime Bis);
bool LiegtInPause(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Von, TZETDateTime Bis);
float GetPausenMinuten(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Von, TZETDateTime Bis);
TZETDateTime GetEndeMitPausen(const TZETZeitrahmen* Zeitrahmen, TZETDateTime Start, float Minuten);
// The break before the row that is current now (the program's clock), when
// Zeit lies in it.
bool GetPauseVorAktuellerStunde(const TZETZeitrahmen* Zeitrahmen, TZETDateTime& PauseBeginn,
                                TZETDateTime& PauseEnde, TZETDateTime Zeit);

// --- Slot texts ---------------------------------------------------------------

QString GetDatumStundeText(const TZETPlan* Plan, bool NurDatum, bool MitUhrzeit, TZETDateTime D);
QString GetStundeVonBisText(const TZETStammobjekt* Objekt, TZETDay Wochentag, TZETDateTime Start,
                            TZETDateTime Ende);
