#pragma once
// Which change or absence concerns which plan object: publication of
// changes, the concern tests, and the searches for changes, assignments and
// absences over a span. The plan's lists of changes, absences and
// assignments, and each object's own absence list, are sorted by start;
// scans begin at a binary-searched index and stop at the first item that
// starts after the span. Spans are half-open. Nothing here changes the plan.
#include <QList>
#include <QString>

#include <cstdint>
#include <utility>

#include "plan/uDateTime.h"

struct TMarletDataClassInfo;
class TMarletDataList;
class TZETAenderung;
class TZETAenderungsliste;
class TZETAufsicht;
class TZETAufsichtsVertretung;
class TZETDataObject;
class TZETFehlzeit;
class TZETFehlzeitenliste;
class TZETKalendereintragliste;
class TZETLehrer;
class TZETPlan;
class TZETPlaneintrag;
class TZETRaum;
class TZETTeam;
class TZETTermin;
class TZETVeranstaltung;
class TZETVertretung;
class TZETZuweisung;
class TMarletDataObject;

// --- Kinds and simple tests -----------------------------------------------------

bool IstKlassenunterricht(const TZETVeranstaltung* Veranstaltung);
bool IstPlaneintragKlassenunterricht(const TZETPlaneintrag* Planeintrag);
// A room change, or a substitution whose missing objects are rooms only.
bool IstRaumaenderung(const TZETAenderung* Aenderung);
bool IstZusatzunterrichtOhneFach(const TZETAenderung* Aenderung);
bool IstWeggezogen(const TZETAenderung* Aenderung);
bool IstFachOhneVertretung(const TZETAenderung* Aenderung);
bool IstFreigestelltIn(const TZETDataObject* Objekt, const TZETAenderung* Aenderung);
bool IstOffeneAenderung(const TZETAenderung* Aenderung, const TZETFehlzeit* Fehlzeit);
bool IstVorgezogenFuer(const TZETAenderung* Vertretung, const TZETDataObject* Objekt);
// Whether the list holds an object of the class or a subclass.
bool ListeEnthaeltTyp(const TMarletDataClassInfo* Klasse, const TMarletDataList* Liste);
bool PlaneintragEnthaeltTyp(const TMarletDataClassInfo* Klasse, const TZETPlaneintrag* Planeintrag);
TMarletDataObject* GetNeuObjektVomTyp(const TZETAenderung* Aenderung, const TMarletDataClassInfo* Klasse);
QString GetAenderungsStatusText(int32_t Status);

// --- Publication ------------------------------------------------------------------

bool IstAenderungNichtOeffentlich(const TZETAenderung* Aenderung);
bool IstAenderungVeroeffentlicht(const TZETAenderung* Aenderung);
bool IstDatumFreigegeben(const TZETPlan* Plan, TZETDateTime Datum);
// Appends to Ziel the calendar entries of Quelle the signed-in user may see.
void FilterSichtbareKalendereintraege(const TMarletDataList* Quelle, TMarletDataList* Ziel);

// --- Concern tests ----------------------------------------------------------------

bool AenderungBetrifft(const TZETAenderung* Aenderung, const TZETDataObject* Objekt);
bool AenderungNenntObjekt(const TZETAenderung* Aenderung, const TZETDataObject* Objekt);
bool IstNeuInAenderung(const TZETDataObject* Objekt, const TZETAenderung* Aenderung);
bool AenderungBetrifftTeam(const TZETAenderung* Aenderung, const TZETTeam* Team);
bool AenderungBetrifftListe(const TZETAenderung* Aenderung, const TMarletDataList* Liste);
bool IstAenderungsObjekt(const TZETDataObject* Objekt, const TZETAenderung* Aenderung);
TZETDataObject* GetAenderungsObjekt(const TZETAenderung* Aenderung);
bool IstAbwesend(const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung, TZETDateTime Von,
                 TZETDateTime Bis);
bool IstRaumNichtVerfuegbar(const TZETRaum* Raum, TZETDateTime Von, TZETDateTime Bis);
bool IstEinLehrerAbwesend(const TMarletDataList* Lehrerliste, TZETDateTime Von, TZETDateTime Bis);
bool HatAndereFehlzeit(const TZETFehlzeit* Fehlzeit);
bool AlleKlassenAbwesend(const TZETTermin* Termin, const TZETDataObject* Objekt, TZETDateTime Von, TZETDateTime Bis);
bool AenderungKlassenFehlen(const TZETAenderung* Aenderung);
bool PlaneintragKlassenFehlen(const TZETPlaneintrag* Planeintrag, const TZETDataObject* Objekt);

// --- Finding changes and assignments ----------------------------------------------

// A start index for forward scans of the plan's changes over Von .. Bis: no
// change before it overlaps the span from the day of Von on, however long
// it is. -1 for an empty list.
int32_t FindErsteAenderung(const TZETPlan* Plan, TZETDateTime Von, TZETDateTime Bis);
// The same, with releases of rooms and teachers counting as not overlapping.
int32_t FindErsteAenderungOhneFreistellung(const TZETPlan* Plan, TZETDateTime Von, TZETDateTime Bis);
TZETAenderung* FindAenderung(const TZETDataObject* Objekt, const TZETTermin* Termin, const TZETFehlzeit* Fehlzeit,
                             TZETDateTime Von, TZETDateTime Bis, const TZETAenderung* Ausser);
TZETVertretung* FindTerminVertretung(const TZETPlan* Plan, const TZETTermin* Termin, const TZETFehlzeit* Fehlzeit,
                                     const TZETAenderung* Ausser, TZETDateTime Von, TZETDateTime Bis);
TZETAenderung* FindTerminRaumaenderung(const TZETPlan* Plan, const TZETTermin* Termin, const TZETFehlzeit* Fehlzeit,
                                       const TZETAenderung* Ausser, TZETDateTime Von, TZETDateTime Bis);
TZETAufsichtsVertretung* FindAufsichtsVertretung(const TZETPlan* Plan, const TZETLehrer* Lehrer,
                                                 const TZETAufsicht* Aufsicht, TZETDateTime Von, TZETDateTime Bis);
TZETVertretung* FindRaumFreistellung(const TZETRaum* Raum, TZETDateTime Von, TZETDateTime Bis);
TZETAenderung* FindTerminAenderung(const TZETTermin* Termin);
bool GetTerminAenderungen(const TZETTermin* Termin, TMarletDataList* Liste, bool NurVeroeffentlichte,
                          TZETDateTime Von, TZETDateTime Bis);
// Whether one of the changes GetTerminAenderungen would list passes ATest,
// without a list to collect them in.
bool HatTerminAenderung(const TZETTermin* Termin, bool NurVeroeffentlichte, TZETDateTime Von, TZETDateTime Bis,
                        bool (*ATest)(const TZETAenderung*));
bool GetObjektAenderungen(const TZETDataObject* Objekt, TMarletDataList* Liste, TZETDateTime Von, TZETDateTime Bis);
void AddAenderung(TZETAenderung* Aenderung);
TZETZuweisung* FindTerminZuweisung(const TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis);
TZETZuweisung* FindObjektZuweisung(const TZETDataObject* Objekt, TZETDateTime Von, TZETDateTime Bis);

// --- Finding absences -------------------------------------------------------------

// While one lives (of nested ones the outermost), the absence look-ups
// find the first absence that can overlap a span by binary search over each
// object's absences, indexed at their first look-up (or by the load) and
// kept until an absence or absence list is altered, instead of walking back
// over all earlier ones for every occurrence. The entry builds hold one.
class TFehlzeitenIndexScope
{
public:
    TFehlzeitenIndexScope();
    ~TFehlzeitenIndexScope();
    TFehlzeitenIndexScope(const TFehlzeitenIndexScope&) = delete;
    TFehlzeitenIndexScope& operator=(const TFehlzeitenIndexScope&) = delete;

private:
    bool FOwner = false;
};

// Indexes the object's absences for the look-ups now (a load does).
void BereiteFehlzeitenVor(const TZETDataObject* Objekt);
int32_t FindErsteFehlzeit(const TZETDataObject* Objekt, TZETDateTime Von, TZETDateTime Bis);
TZETFehlzeit* FindFehlzeit(const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung, bool NurOeffentliche,
                           TZETDateTime Von, TZETDateTime Bis, const TZETFehlzeit* Ausser);
bool SammleFehlzeiten(const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung, bool NurOeffentliche,
                      TMarletDataList* Liste, TZETDateTime Von, TZETDateTime Bis);
TZETFehlzeit* GetFehlzeit(const TZETDataObject* Objekt, bool NurOeffentliche, TZETDateTime Von, TZETDateTime Bis);
bool SammleTerminFehlzeiten(const TZETTermin* Termin, const TZETFehlzeit* Ausser, bool NurOeffentliche,
                            TZETDateTime Von, TZETDateTime Bis, TMarletDataList* Liste);
bool GetFehlzeitSchnitt(const TZETFehlzeit* Fehlzeit, TZETDateTime& Von, TZETDateTime& Bis, TZETDateTime SpanVon,
                        TZETDateTime SpanBis);
// On a later day than the absence's start: Zeit lies in the first slot of
// the object's time frame; on the first day: in the slot the absence starts in.
bool IstFehlzeitBeginn(const TZETDataObject* Objekt, const TZETFehlzeit* Fehlzeit, TZETDateTime Zeit);

// --- Further searches over changes ------------------------------------------------

TZETVertretung* FindKlassenVertretung(const TZETPlan* Plan, const TZETPlaneintrag* Planeintrag,
                                      const TZETAenderung* Ausser, TZETDateTime Von, TZETDateTime Bis);
TZETVertretung* FindPlaneintragVertretung(const TZETPlaneintrag* Planeintrag);
bool HatGleicheAufsichtsVertretung(const TZETAenderung* Aenderung);
// The title of every change overlapping the span with the change; returns
// the list's count.
int32_t GetAenderungenImZeitraum(const TZETPlan* Plan, QList<std::pair<QString, TZETAenderung*>>& Liste,
                                 TZETDateTime Von, TZETDateTime Bis);
// The changes that name the object and are to be listed for it.
bool SammleObjektAenderungen(const TZETPlan* Plan, const TZETDataObject* Objekt, TMarletDataList* Liste,
                             TZETDateTime Von, TZETDateTime Bis);

// --- Daily texts ------------------------------------------------------------------

// The absent object's name and the slots of the absence on the days Von ..
// Bis shown: "(3)", "(2-6)" or "(ganztags)".
QString GetFehlzeitText(const TZETDataObject* Objekt, const TZETFehlzeit* Fehlzeit, const QString& Muster,
                        TZETDateTime Von, TZETDateTime Bis);
QString GetFehlzeitenText(const TZETPlan* Plan, const TMarletDataList* Liste, const QString& Muster, TZETDateTime Von,
                          TZETDateTime Bis);
QString GetTagesFehlzeitenText(const TZETPlan* Plan, bool MitLehrern, bool MitKlassen, TZETDateTime Von,
                               TZETDateTime Bis, bool Html, const QString& LehrerTitel, const QString& KlassenTitel,
                               const QString& Muster);
bool SammleGanztaegigeMitteilungen(const TZETPlan* Plan, const TZETDataObject* Objekt, TMarletDataList* Liste,
                                   TZETDateTime Von, TZETDateTime Bis);
QString GetTagesMitteilungen(const TZETPlan* Plan, const TZETDataObject* Objekt, bool MitLehrern, TZETDateTime Von,
                             TZETDateTime Bis, bool MitKlassen, bool Html, const QString& LehrerTitel,
                             const QString& KlassenTitel, QString& Kopf, QString& Mitteilungen,
                             const QString& Muster);
