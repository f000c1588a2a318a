#pragma once
// Supervision duties and where a teacher or a resource is at a time: the
// dates of a supervision in a plan week, the plan entries that stand for a
// teacher's supervisions, the short cell text of a supervision, whether a
// teacher is free for a supervision (a status code and a German sentence),
// gap lessons, and the deployment state of a lendable resource.
//
// A recurring supervision holds times of day and a weekday; a one-off one
// (weekday 0) holds date-times. The plan's validity counts up to the end of
// its last day. Nothing here changes the plan.
#include <QString>

#include <cstdint>

#include "plan/uDateTime.h"

class TZETAufsicht;
class TZETAufsichtsbereich;
class TZETAufsichtsVertretung;
class TZETFach;
class TZETFehlzeit;
class TZETLehrer;
class TZETPlan;
class TZETPlaneintrag;
class TZETPlanEintragListe;
class TZETPlanobjekt;
class TZETDataObject;
class TZETRaum;
class TZETRessource;
class TZETTermin;

// Status codes of GetAufsichtVerfuegbarkeit.
enum class TZETAufsichtStatus : uint8_t {
    asFrei = 0,              // lessons before and after on that day
    asDanachUnterricht = 1,  // lessons only after
    asDavorUnterricht = 2,   // lessons only before
    asFreiKnapp = 3,         // both gaps under 5 minutes
    asDanachKnapp = 4,       // the gap to the next lesson under 5 minutes
    asDavorKnapp = 5,        // the gap after the last lesson under 5 minutes
    asKeinUnterricht = 6,
    asAbwesend = 7,
    asGesperrt = 8,
    asAufsichtsverbot = 9,   // no supervision right after the previous subject
    asBelegt = 11,           // busy with a supervision or a lesson
};

// --- Dates and searches -------------------------------------------------------

// Woche above 0: the occurrence in that plan week; true when it lies in the
// plan's validity and no lesson-free entry covers it (a one-off supervision
// outside that week gives false). Woche 0: a recurring supervision on its
// weekday in plan week 1, true; a one-off one false.
bool GetAufsichtZeiten(const TZETAufsicht* Aufsicht, int32_t Woche, TZETDateTime& Start, TZETDateTime& Ende);
// The teacher's supervision that runs at the time on the date of Von, in a
// lesson week inside the validity and not lesson-free.
TZETAufsicht* FindLehrerAufsichtZurZeit(const TZETLehrer* Lehrer, TZETDateTime Von, TZETDateTime Bis);
// By weekday and times of day; weekday 0 searches the one-off supervisions
// by their spans.
TZETAufsicht* FindLehrerAufsichtAmWochentag(const TZETLehrer* Lehrer, TZETDay Wochentag, TZETDateTime Von,
                                            TZETDateTime Bis);
// A substitution of one of the teacher's supervisions at the time.
TZETAufsichtsVertretung* FindAufsichtsVertretungZurZeit(const TZETLehrer* Lehrer, TZETDateTime Von,
                                                        TZETDateTime Bis);
// A supervision substitution in which the teacher stands in, by its
// supervision's weekday and times, inside the validity.
TZETAufsichtsVertretung* FindVertreterAufsichtAmWochentag(const TZETLehrer* Lehrer, TZETDay Wochentag,
                                                          TZETDateTime Von, TZETDateTime Bis);
// With a weekday the supervision by weekday; without, the one at the time
// and, with MitVertretung, its substitution and the teacher's absence.
// True when a supervision or a substitution was found.
bool FindLehrerAufsicht(const TZETLehrer* Lehrer, TZETDay Wochentag, bool MitVertretung, TZETFehlzeit*& Fehlzeit,
                        TZETAufsichtsVertretung*& Vertretung, TZETAufsicht*& Aufsicht, TZETDateTime Von,
                        TZETDateTime Bis);

// --- Entries ------------------------------------------------------------------

// A new entry (the caller's) for the supervision or the substitution; a
// recurring supervision lands on its weekday in the week of the validity's
// start. Without both the entry stays empty.
TZETPlaneintrag* ErzeugeAufsichtsPlaneintrag(TZETAufsicht* Aufsicht, TZETAufsichtsVertretung* Vertretung,
                                             TZETFehlzeit* Fehlzeit);
void AddWiederkehrendeAufsichten(const TZETLehrer* Lehrer, TZETPlanEintragListe* Liste);
// Modus 0 all occurrences, 1 only substituted or absent ones, 2 all without
// searching substitutions and absences of one-off duties. The substitutions
// in which the teacher stands in follow.
void GetLehrerAufsichten(const TZETLehrer* Lehrer, int32_t Modus, bool NurVeroeffentlichte,
                         TZETPlanEintragListe* Liste, TZETDateTime Von, TZETDateTime Bis);
bool HatAufsichtenImZeitraum(const TZETLehrer* Lehrer, TZETDateTime Von, TZETDateTime Bis);
int32_t GetAufsichtenAnzahl(const TZETPlan* Plan);
// The number of duties in plan week Woche (0: the recurring ones) and
// their whole minutes.
int32_t GetAufsichtenMinuten(const TZETLehrer* Lehrer, int32_t Woche, int32_t& Minuten);

// --- Texts --------------------------------------------------------------------

// The area's code, in parentheses when substituted or absent, "+" and the
// substitute in front, and with MitZeiten the times unless the duty fills
// exactly a break of the time frame.
QString GetAufsichtText(const TZETLehrer* Lehrer, const TZETAufsicht* Aufsicht,
                        const TZETAufsichtsVertretung* Vertretung, bool MitZeiten, const TZETFehlzeit* Fehlzeit);
QString GetPlaneintragAufsichtText(const TZETLehrer* Lehrer, const TZETPlaneintrag* Eintrag, bool MitZeiten);

// --- Availability -------------------------------------------------------------

// Whether the teacher can take a supervision in the area at Von .. Bis: by
// the weekly template (Datumsmodus off, Von and Bis read as times of day on
// the weekday) or by the plan entries of the date. Minuten is the gap to
// the nearest lesson, Aufsicht a supervision already there.
void GetAufsichtVerfuegbarkeit(const TZETLehrer* Lehrer, const TZETAufsichtsbereich* Bereich, TZETDay Wochentag,
                               bool Datumsmodus, TZETDateTime Von, TZETDateTime Bis, int32_t& Minuten,
                               TZETAufsicht*& Aufsicht, QString& Text, TZETAufsichtStatus& Status);
// The subject of the list's last entry when it forbids a supervision after it.
TZETFach* GetAufsichtsverbotFach(const TZETPlanEintragListe* Liste);

// --- Weekly template ----------------------------------------------------------

// The object's weekly template on a weekday (none: every day): one entry per
// scheduled recurring appointment that concerns it and overlaps the times
// of day (both 0: all; 1 is the next midnight), placed on that weekday of
// plan week 1 so that the entries order by their times of day.
void ErzeugeObjektWochenvorlage(const TZETPlanobjekt* Objekt, TZETDay Wochentag, TZETDateTime TageszeitVon,
                                TZETDateTime TageszeitBis, TZETPlanEintragListe* Liste);

// --- Gap lessons --------------------------------------------------------------

// Free rows between occupied rows of the teacher's time frame on the day
// (only rows starting before the automatic mode's limit). Modus 0 counts
// the slot as a lesson, 1 (with a slot) and 2 as free; Gesehen is whether
// an occupied row was seen before the first row.
int32_t ZaehleSpringstunden(const TZETLehrer* Lehrer, int32_t Modus, TZETDateTime SlotVon, TZETDateTime SlotBis,
                            bool Gesehen, TZETDateTime Tag);
int32_t GetSpringstundenDifferenz(const TZETLehrer* Lehrer, int32_t Modus, TZETDateTime SlotVon,
                                  TZETDateTime SlotBis, bool Gesehen, TZETDateTime Tag);

// --- Appointments and whereabouts ---------------------------------------------

// The target durations, in lessons of the object's time frame, of the
// appointments of its lessons that concern it: Art 0 all, 1 unscheduled,
// 2 scheduled ones.
float GetTermineDauer(const TZETDataObject* Objekt, int32_t Art);
// The period and week text of an appointment that does not run every week;
// a one-off appointment with MitDatum its weeks description.
QString GetTerminWochenText(const TZETTermin* Termin, bool MitDatum);
// What a teacher, class or room is doing at Zeitpunkt (looking back
// Minuten): the text of the entry there and its room, else for a teacher
// the supervision, else a calendar entry.
void GetAufenthaltText(const TZETDataObject* Objekt, int32_t Minuten, TZETRaum*& Raum, QString& Text,
                       TZETDateTime Zeitpunkt);

// --- Resources ----------------------------------------------------------------

// The end of today's last entry in the room the resource is lent to, when it
// is away from its home room and has a return time; 0 otherwise.
TZETDateTime GetRueckgabezeit(const TZETRessource* Ressource);
// 1 at home (or without room), 2 lent out, 3 past its last lesson there,
// 4 past that lesson plus the return time.
int32_t GetEinsatzStatus(const TZETRessource* Ressource);
