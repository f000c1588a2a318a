#pragma once
// Conflict and collision tests for the editing dialogs, the views and the
// substitution proposals: whether a plan object is busy at a time, which
// objects of an appointment or plan entry collide with something, whether an
// appointment (and the one it swaps with) can move to another time, and which
// resources, walking distances or other lessons stand in the way.
//
// A conflict list is a plain, non-owning list of the things found
// (appointments, changes, time preferences and blockings, absences, resource
// requirements), each at most once; an object list holds colliding plan
// objects, each once. The move tests change the timing of real appointments
// for the time of the test, with the plan's change tracking locked, and give
// every changed value back before they return, also on an error; the plan's
// stored image is then what it was.
#include <QString>
#include <QStringList>

#include <cstdint>

#include "plan/uDateTime.h"

class TMarletDataList;
class TZETDataObject;
class TZETKalendereintrag;
class TZETPlan;
class TZETPlaneintrag;
class TZETPlanEintragListe;
class TZETTermin;
class TZETVertretung;
class TZETZeitrahmen;

// The object is among the entry's classes, teachers or rooms, or among its
// appointment's rooms, resources or students.
bool PlaneintragEnthaeltObjekt(const TZETPlaneintrag* Eintrag, const TZETDataObject* Objekt);
// The change (or else the appointment) of the object's first entry over the
// span that collides with it; entries of the exception (an appointment or an
// additional lesson) never count.
TZETDataObject* FindPlaneintragKonflikt(const TZETDataObject* Objekt, bool MitAenderungen,
                                        const TZETDataObject* Ausnahme, bool MitSchatten, TZETDateTime Von,
                                        TZETDateTime Bis);
// Calendar entries, entries, supervisions (teachers), assignments and
// blockings, in this order. The exception is an appointment or additional
// lesson (its entries) or a calendar entry.
bool HatZeitkonflikt(const TZETDataObject* Objekt, bool MitAenderungen, bool MitKalender,
                     const TZETDataObject* Ausnahme, bool MitZuweisungen, TZETDateTime Von, TZETDateTime Bis);
// The thing itself: a calendar entry, a change or appointment, an
// assignment; no supervisions and no blockings.
TZETDataObject* FindZeitkonflikt(const TZETDataObject* Objekt, bool MitPlaneintraegen, bool MitAenderungen,
                                 const TZETDataObject* Ausnahme, bool MitZuweisungen, bool MitKalender,
                                 TZETDateTime Von, TZETDateTime Bis);

// The object's other appointments on the same day at overlapping times (by
// tracks and lesson groups for classes), its blockings and, MitFehlzeiten,
// its absences, assignments and changed entries on the appointment's dates.
bool HatObjektTerminKonflikt(const TZETDataObject* Objekt, const TZETTermin* Termin, TMarletDataList* Liste,
                             bool NurErster, bool MitFehlzeiten, bool OhneZeitvergleich);
// The codes of the appointment's objects in conflict joined by ", "; the
// number of things in the list (without list 1 at the first conflict).
int32_t GetTerminKonflikte(const TZETTermin* Termin, QString& Text, TMarletDataList* Liste, bool MitFehlzeiten);
bool HatTerminKonflikt(const TZETTermin* Termin, bool MitFehlzeiten);

bool HatTeilnehmerKonflikt(const TZETKalendereintrag* Eintrag);
TZETDataObject* FindTeilnehmerKonflikt(const TZETKalendereintrag* Eintrag, const TZETDataObject* Objekt,
                                       bool MitPlaneintraegen);

// Tries the appointment and the appointments that belong with it at
// NeuerStart on the weekday and collects what stands in the way; the number
// of things in the list. Zeitrahmen nil takes the appointment's.
int32_t PruefeTerminVerschiebung(TZETTermin* Termin, TZETDay Wochentag, QString& Text, bool NurErster,
                                 bool MitRaumwechsel, const TZETZeitrahmen* Zeitrahmen, bool OhneRaeume,
                                 bool MitFehlzeiten, const TZETDataObject* Hauptobjekt, TMarletDataList* Liste,
                                 TZETDateTime NeuerStart);
int32_t PruefeTerminAmDatum(TZETTermin* Termin, QString& Text, bool OhneRaeume, bool NurErster,
                            TZETDateTime Datum);
// "3x " and the conflict text; NurEigene tells whether every thing found
// belongs to the object itself.
QString GetKonfliktAnzahlText(const TZETDataObject* Objekt, TZETTermin* Termin, TZETDay Wochentag, bool OhneRaeume,
                              bool MitFehlzeiten, TZETDateTime Datum, bool& NurEigene);
// Whether the appointment can move to NeuerStart and, when given, the swap
// appointment to TauschStart, their molecule partners set aside.
bool KannTerminVerschieben(const TZETDataObject* Objekt, TZETTermin* Termin, TZETTermin* Tausch, bool OhneRaeume,
                           TZETDateTime NeuerStart, TZETDateTime TauschStart);

// Rooms in another building that a class or teacher of the appointment comes
// from (or goes to) too quickly for the walking time.
bool HatRaumwechselKonflikt(const TZETTermin* Termin, TZETDay Wochentag, TZETDateTime Start, TZETDateTime Ende,
                            QString& Text);
// "davor: ..., danach: ..." for the entry's classes, teachers and rooms.
bool GetRaumwechselText(const TZETPlan* Plan, const TZETPlaneintrag* Eintrag, int32_t Woche, QString& Text,
                        TZETDateTime Von, TZETDateTime Bis);
// Requirements of the appointment's lesson that the plan's resources cannot
// meet in the span, added to the list; Texte (may be nil) gets one line per
// requirement: "Beamer (3) > 3 benötigt, 2 verfügbar".
bool HatRessourcenKonflikt(const TZETTermin* Termin, TMarletDataList* Liste, TZETDateTime Von, TZETDateTime Bis,
                           QStringList* Texte = nullptr);

bool IstFreiFuerVertretung(const TZETDataObject* Objekt, const TZETVertretung* Vertretung,
                           const TZETDataObject* Ausnahme, TZETDateTime Von, TZETDateTime Bis);
// The classes, teachers and (MitRaeumen) rooms of the entry that are
// blocked, busy with another entry, or booked by a calendar entry. Without
// an object list the first collision ends the test; colliding entries move
// into Gemeldet when given.
bool FindPlaneintragKollisionen(const TZETPlaneintrag* Eintrag, TMarletDataList* Objekte,
                                TZETPlanEintragListe* Gemeldet, const TZETPlaneintrag* Ausnahme, bool MitAenderungen,
                                bool MitRaeumen, TZETDateTime Von, TZETDateTime Bis);
QString GetKonfliktObjekteText(const TZETPlaneintrag* Eintrag, TZETDateTime Von, TZETDateTime Bis);
// The class's entries of SuchVon .. SuchBis that could move into the free
// slot Von .. Bis instead of the entry P.
bool FindVorziehbarePlaneintraege(const TZETDataObject* Klasse, bool StopBeiUnveraendert, const TZETPlaneintrag* P,
                                  TZETPlanEintragListe* Liste, TZETDateTime Von, TZETDateTime Bis,
                                  TZETDateTime SuchVon, TZETDateTime SuchBis);
