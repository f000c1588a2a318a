#pragma once
// Display formatting helpers: durations and numbers in the user's chosen
// duration format, the appointments of a lesson in one line, copies of
// calendar entries and tasks, and how current the open plan is. They work on
// the global plan and read the duration format from the options.
#include <QString>

#include <cstdint>

#include "plan/uDateTime.h"

class TZETAufgabe;
class TZETDataObject;
class TZETKalendereintrag;
class TZETVeranstaltung;
class TZETZeitrahmen;

// Empty for 0; lessons without decimals, the day/time form or whole minutes.
QString FormatDauer(const TZETZeitrahmen* Zeitrahmen, float Minuten);
// 0 is shown; a fractional lesson count shows in the day/time form.
QString FormatDauerZeit(const TZETZeitrahmen* Zeitrahmen, float Minuten);
QString FormatZeitspanne(TZETDateTime Von, TZETDateTime Bis);
QString FormatStunden(bool LeerBeiNull, float Stunden);
// Width 4 with that many decimals.
QString FormatFloatDigits(int32_t Nachkommastellen, double Wert);
// Minutes from a typed duration: "2T 3:15", "1:30", "90" (read by the
// duration format), empty gives Standard lessons.
float ParseDauerText(const QString& Text, float Standard, float MinProStd);
float ParseDauer(const QString& Text, float Standard, float MinProStd);
// The duration in lessons of the plan's default length.
float ParseStunden(const QString& Text);

// Durations of the lesson's appointments joined by " - ", each with its
// block id, period, teachers and rooms in brackets when MitDetails is set.
QString GetTermineText(const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung, bool MitDetails);

// Copies in the same calendar (the plan's or an additional one).
TZETAufgabe* CopyAufgabe(const TZETAufgabe* Aufgabe);
TZETKalendereintrag* CopyKalendereintrag(const TZETKalendereintrag* Eintrag);
// Turns a task into an entry of the plan's main calendar over Start .. Ende;
// the task leaves its calendar's task list and is freed. Returns the entry.
TZETKalendereintrag* AufgabeToKalendereintrag(TZETAufgabe* Aufgabe, TZETDateTime Start, TZETDateTime Ende);

TZETDateTime GetPlanChangedTime();
// "Stand: hh:mm, " and the relative day; empty when the plan has no time.
QString GetPlanStandText();
