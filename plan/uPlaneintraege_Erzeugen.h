#pragma once
// Building plan entries: the entries of one plan object, or of the whole
// plan, over a date range. Each occurrence of a lesson appointment that
// concerns the object becomes an entry, split where changes or absences
// cover only part of it; entries for changes without appointment, for
// assignments and, for a student, the class's messages follow; the list is
// sorted by time. Nothing is stored: the caller owns the list and frees it.
//
// The builders stop adding once the list holds more entries than the cap
// (the options' MaxPlaneintraege, or a smaller MaxAnzahl) and then mark the
// list as truncated (TZETPlanEintragListe::Gekappt).
#include <QSet>

#include <cstdint>

#include "plan/uDateTime.h"

class TZETAenderung;
class TZETDataObject;
class TZETKlasse;
class TZETPlan;
class TZETPlaneintrag;
class TZETPlanEintragListe;
class TZETSchueler;
class TZETTermin;
class TZETZeitraum;
class TZETZuweisung;

// Appointments, changes and assignments already turned into entries, so
// that the entries of several objects go into one list without duplicates.
class TZETPlaneintragBesucht
{
public:
    bool Contains(const void* AnObject) const { return FItems.contains(AnObject); }
    void Add(const void* AnObject) { FItems.insert(AnObject); }
    int32_t Count() const { return int32_t(FItems.size()); }

private:
    QSet<const void*> FItems;
};

// The cap of the options (at least 1).
int32_t GetMaxPlaneintraege();
// Builds the indices of the plan's changes, assignments, lesson-free
// calendar entries and the absences of its classes, teachers and rooms that
// the first request for entries would otherwise build: a load calls it, so
// that the first week shown after it does not pay for a pass over all of
// them.
void BereitePlaneintraegeVor(const TZETPlan* Plan);

bool GetPlaneintraege(const TZETDataObject* Objekt, bool MitAenderungen, bool NurVeroeffentlichte, TZETDateTime Von,
                      TZETDateTime Bis, TZETPlanEintragListe* Liste, bool Wochenmodus, bool StopBeiUnveraendert,
                      bool MitSchatten);
bool HatPlaneintraege(const TZETDataObject* Planobjekt, bool MitAenderungen, bool NurVeroeffentlichte,
                      TZETDateTime Von, TZETDateTime Bis, TZETPlanEintragListe* Liste, bool Wochenmodus);
void GetObjektPlaneintraege(const TZETDataObject* Objekt, bool MitAenderungen, bool NurVeroeffentlichte,
                            TZETDateTime Von, TZETDateTime Bis, TZETPlanEintragListe* Liste,
                            TZETPlaneintragBesucht* Besucht, bool NurKlassenunterricht, int32_t MaxAnzahl,
                            bool Wochenmodus, bool StopBeiUnveraendert);
// Objekt nil builds the entries of every lesson of the plan.
void ErzeugePlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, bool MitAenderungen,
                          bool NurVeroeffentlichte, TZETDateTime Von, TZETDateTime Bis, TZETPlanEintragListe* Liste,
                          TZETPlaneintragBesucht* Besucht, bool NurKlassenunterricht, int32_t MaxAnzahl,
                          bool Wochenmodus, bool StopBeiUnveraendert);
// A student's (or a class's) entries for one week selection: a plan week,
// else the week template of a time window.
void GetSchuelerPlaneintraege(const TZETDataObject* Objekt, int32_t Wochenauswahl, bool MitAenderungen,
                              bool NurVeroeffentlichte, TZETPlanEintragListe* Liste, bool NurKlassenunterricht,
                              int32_t Anzahl);
// One dateless-week entry per appointment of the class.
void ErzeugeWochenvorlage(const TZETKlasse* Klasse, const TZETSchueler* Schueler, const TZETZeitraum* Zeitraum,
                          TZETDateTime TageszeitVon, TZETDateTime TageszeitBis, uint8_t Wochentag, int32_t Anzahl,
                          bool NurKlassenunterricht, TZETPlanEintragListe* Liste);

void ErzeugeTerminPlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, const TZETTermin* Termin,
                                TZETDateTime Von, TZETDateTime Bis, bool Geteilt, bool NurVeroeffentlichte,
                                TZETPlanEintragListe* Liste, int32_t MaxAnzahl, bool Wochenmodus,
                                bool StopBeiUnveraendert);
void ErzeugeGeteiltePlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, const TZETTermin* Termin,
                                  TZETDateTime Start, TZETDateTime Ende, TZETPlanEintragListe* Liste,
                                  TZETPlanEintragListe* TempListe, bool NurGeaenderte, bool NurVeroeffentlichte,
                                  bool Wochenmodus, bool& Gefunden);
TZETPlaneintrag* ErzeugeAenderungsPlaneintrag(const TZETPlan* Plan, const TZETDataObject* Objekt,
                                              const TZETTermin* Termin, TZETAenderung* Aenderung,
                                              TZETZuweisung* Zuweisung, TZETDateTime Start, TZETDateTime Ende,
                                              TZETPlanEintragListe* Liste, bool NurVeroeffentlichte);
TZETPlaneintrag* ErzeugePlaneintrag(const TZETTermin* Termin, bool MitFehlzeiten, TZETDateTime Start,
                                    TZETDateTime Ende);
TZETPlaneintrag* AddTerminPlaneintrag(const TZETTermin* Termin, TZETPlanEintragListe* Liste, TZETDateTime Start,
                                      TZETDateTime Ende);
TZETPlaneintrag* ErzeugeAenderungsPlaneintragOhneTermin(TZETAenderung* Aenderung, const TZETDataObject* Objekt);
TZETPlaneintrag* AddAenderungsPlaneintragOhneTermin(TZETAenderung* Aenderung, TZETPlanEintragListe* Liste,
                                                    const TZETDataObject* Objekt);
void AddAenderungsPlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, bool NurVeroeffentlichte,
                                TZETPlaneintragBesucht* Besucht, TZETPlanEintragListe* Liste, TZETDateTime Von,
                                TZETDateTime Bis);
void AddZuweisungsPlaneintraege(const TZETPlan* Plan, const TZETDataObject* Objekt, bool NurVeroeffentlichte,
                                TZETPlaneintragBesucht* Besucht, TZETPlanEintragListe* Liste, TZETDateTime Von,
                                TZETDateTime Bis);
bool AddKlassenMitteilungen(const TZETDataObject* Objekt, TZETPlanEintragListe* Liste, TZETDateTime Von,
                            TZETDateTime Bis);

void EntferneSchatteneintraege(const TZETDataObject* Objekt, TZETPlanEintragListe* Liste);
void EntferneMitteilungseintraege(TZETPlanEintragListe* Liste);
