#pragma once
// What absences do to the plan: the substitutions, room changes and
// supervision substitutions that follow from an absence of a teacher, a class
// or a room; moves and swaps as mirrored pairs of substitutions; undoing and
// deleting what a change did; removing what an absence produced when it
// changes or goes; conflict marks and the count of cancelled lessons.
//
// These functions change the plan directly. They never talk to the user:
// where a request can't be carried out, the reason is appended to the
// caller's Meldungen (when given) and nothing is changed.
#include <QList>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <utility>

#include "plan/uDateTime.h"

class TMarletDataList;
class TZETAenderung;
class TZETAnrechnung;
class TZETDataObject;
class TZETFehlzeit;
class TZETKalendereintrag;
class TZETKlasse;
class TZETPlan;
class TZETPlaneintrag;
class TZETRaum;
class TZETTermin;
class TZETVeranstaltung;
class TZETVertretung;
enum class TZETFehlstellengrund : uint8_t;
enum class TZETVertretungsmerkmal : uint8_t;
enum class TZETVertretungslehrermerkmal : uint8_t;

// --- Creating from absences ---------------------------------------------------

void ErzeugeFehlzeitVertretungen(TZETFehlzeit* Fehlzeit, bool Entfall, bool Teilen, const TZETDataObject* Objekt,
                                 const TZETVeranstaltung* Veranstaltung, QStringList* Meldungen = nullptr);
// The records of every absence sharing a day with Ab .. the end of the
// plan's validity plus a day; the number of changes added to the plan.
int32_t ErzeugeAlleFehlzeitVertretungen(TZETPlan* Plan, bool Teilen, TZETDateTime Ab,
                                        QStringList* Meldungen = nullptr);
void ErzeugeLehrerFehlzeitVertretungen(TZETFehlzeit* Fehlzeit, bool Entfall, bool Teilen,
                                       const TZETDataObject* Objekt, const TZETVeranstaltung* Veranstaltung);
void ErzeugeKlassenFehlzeitVertretungen(TZETFehlzeit* Fehlzeit, bool Teilen);
void ErzeugeRaumFehlzeitVertretungen(TZETFehlzeit* Fehlzeit, bool Teilen);
void ErzeugeEintragVertretungen(const TZETPlaneintrag* Planeintrag, TZETFehlzeit* Fehlzeit, bool Teilen,
                                TZETFehlstellengrund Grund, TZETVertretungsmerkmal Merkmal);
// Supervision substitutions for the supervisions of an absent teacher. An
// absence without both dates or of three days or more creates nothing; the
// reason goes to Meldungen. False then.
bool ErzeugeAufsichtsVertretungen(TZETPlan* Plan, TZETFehlzeit* Fehlzeit, bool KeineVertretung,
                                  QStringList* Meldungen = nullptr);
TZETVertretung* ErzeugeVertretung(TZETTermin* Termin, TZETDateTime Von, TZETDateTime Bis);

// --- Moves and swaps ----------------------------------------------------------

// The lesson VerlegterTermin held AltBeginn .. AltEnde takes place NeuBeginn
// .. NeuEnde instead: Ziel (Aenderung when given) at the new time, Quelle at
// the old one, mirroring each other.
void ErzeugeVerlegung(TZETPlan* Plan, TZETVertretung* Aenderung, TZETTermin* VerlegterTermin, TZETTermin* Termin,
                      TZETDateTime AltBeginn, TZETDateTime AltEnde, TZETDateTime NeuBeginn, TZETDateTime NeuEnde,
                      TZETVertretung*& Ziel, TZETVertretung*& Quelle, TZETVertretungslehrermerkmal Lehrermerkmal,
                      TZETRaum* Raum, bool Tausch, bool TauschLehrer, bool TauschRaum);
TZETVertretung* ErzeugeTausch(TZETPlan* Plan, TZETTermin* Termin1, TZETTermin* Termin2, TZETDateTime Beginn1,
                              TZETDateTime Ende1, TZETDateTime Beginn2, TZETDateTime Ende2, bool TauschLehrer,
                              bool TauschRaum);
TZETVertretung* ErzeugeTauschVertretung(TZETPlan* Plan, TZETTermin* Termin, TZETDateTime Beginn, TZETDateTime Ende,
                                        TZETTermin* NeuerTermin, TZETDateTime NeuesTerminDatum, bool TauschLehrer,
                                        bool TauschRaum);
void VerschiebeTermin(TZETTermin* Termin, TZETDateTime NeuerStart, TZETDateTime NeuesEnde,
                      QStringList* Meldungen = nullptr);

// --- Undoing and deleting -----------------------------------------------------
// Liste, where given, is a caller's (non-owning) list of changes that loses
// the changes deleted here.

void SetzeAenderungZurueck(TZETAenderung* Aenderung);
void SetzeVertretungZurueck(TZETVertretung* Vertretung, const TZETDataObject* Objekt);
void EntferneSpiegelVertretungen(TZETVertretung* Vertretung, TMarletDataList* Liste);
void HebeVertretungUndSpiegelAuf(TZETVertretung* Vertretung, const TZETDataObject* Objekt, TMarletDataList* Liste);
void VertretungAufheben(TZETAenderung* Aenderung, const TZETDataObject* Objekt, TMarletDataList* Liste);
void VertretungZuruecksetzen(TZETAenderung* Aenderung);
void LoescheVertretung(TZETAenderung* Aenderung);
void HebeVertretungAuf(TZETAenderung* Aenderung, const TZETDataObject* Objekt, TMarletDataList* Liste);
void LoescheTerminVertretungen(const TZETTermin* Termin);
void ErneuereTerminVertretung(const TZETTermin* Termin, QStringList* Meldungen = nullptr);
void LoescheAenderungenAusListe(const QList<std::pair<QString, TZETAenderung*>>& Liste);
void EntferneVerwaisteVertretungen(TZETPlan* Plan);

// --- Removing what an absence produced ----------------------------------------
// Results count the removed items; Konflikte the substitutions marked as
// conflicts on the way.

int32_t EntferneFehlzeitAenderungen(TZETFehlzeit* Fehlzeit, int32_t& Konflikte);
int32_t EntferneFehlzeitFolgen(TZETFehlzeit* Fehlzeit, int32_t& Konflikte);
int32_t EntferneFehlzeitEx(TZETFehlzeit* Fehlzeit, int32_t& Konflikte);
int32_t EntferneFehlzeit(TZETFehlzeit* Fehlzeit);
int32_t EntferneKalendereintragFehlzeiten(const TZETKalendereintrag* Kalendereintrag);
int32_t EntferneAbgeleiteteFehlzeiten(TZETFehlzeit* Fehlzeit);
void AktualisiereAbgeleiteteFehlzeiten(TZETFehlzeit* Fehlzeit);
int32_t BereinigeFehlzeitAenderungen(TZETFehlzeit* Fehlzeit, int32_t& Konflikte);
int32_t EntferneObjektAenderungen(const TZETDataObject* Objekt, const TZETKlasse* Klasse, int32_t& Konflikte,
                                  TZETDateTime Von, TZETDateTime Bis);
int32_t EntferneKlassenFehlzeitAnrechnungen(const TZETFehlzeit* Fehlzeit);
int32_t EntferneFehlzeitAnrechnungen(const TZETFehlzeit* Fehlzeit);
void AddAnrechnung(TZETAnrechnung* Anrechnung);

// --- Conflicts and counts -----------------------------------------------------

int32_t MarkiereVertretungskonflikte(const TZETAenderung* Aenderung);
// The lessons of the object (of the class, when given) that fall out over
// the span; false when no entry could count.
bool BerechneAusfallStunden(float& Stunden, const TZETDataObject* Objekt, const TZETKlasse* Klasse,
                            const TZETVeranstaltung* Veranstaltung, TZETDateTime Von, TZETDateTime Bis);
