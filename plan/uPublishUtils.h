#pragma once
// What the substitution list, the lesson list and the teacher target/actual
// list need when they are shown, printed or published: column captions with
// the plan's own designations, the entries of substitutions for a set of
// objects and a date range, and the filters that thin entry lists. Every
// removal frees the removed entries.
#include <QString>

#include <cstdint>

#include "plan/uDateTime.h"

class TMarletDataList;
class TZETDataObject;
class TZETPlan;
class TZETPlanEintragListe;
namespace platform {
class TPrintSelection;
}

// Column contents as stored in print formats.
enum class TZETVertretungslisteSpalteninhalt : uint8_t {
    siDatum = 0, siTag, siPos, siVLehrerKuerzel, siVLehrerLangname, siFach, siRaum, siKlasse, siFehlt, siVQualität,
    siMerkmal, siInfo, siArt, siZeit, siLehrerKuerzel, siLehrerLangname, siBemerkung, siVFach, siVRaum, siStunden,
    siOFach, siORaum, siOLehrerKuerzel, siOLehrerLangname, siVLehrerArt,
};
enum class TZETVeranstaltungslisteSpalteninhalt : uint8_t {
    vsiRest = 0, vsiNr, vsiBlock, vsiKlasse, vsiLehrer, vsiFach, vsiRaum, vsiRaeume, vsiSoll, vsiDauerW, vsiDauerJ,
    vsiIstW, vsiIstJ, vsiSchueler, vsiSchiene, vsiPeriode, vsiTermine, vsiWochen, vsiBemerkung, vsiZeile, vsiTutor,
    vsiPruefung, vsiFachstatus, vsiSchwerpunkt, vsiSchulnummer, vsiGebDatum, vsiAdresse, vsiEmail, vsiMobil,
    vsiPersonenNr, vsiKurswahl,
};
enum class TZETLehrerSollIstVergleichSpalteninhalt : uint8_t {
    lsivKuerzel = 0, lsivOperator, lsivStunden, lsivSchluessel, lsivBezeichnung, lsivGrund, lsivBemerkung,
};

// The plan's designation at the index when it has a non-empty one, else the default.
QString GetBezeichnung(const TZETPlan* Plan, uint8_t Index, const QString& Vorgabe);
QString GetVertretungslisteSpaltenText(const TZETPlan* Plan, TZETVertretungslisteSpalteninhalt Inhalt);
QString GetVeranstaltungslisteSpaltenText(const TZETPlan* Plan, TZETVeranstaltungslisteSpalteninhalt Inhalt);
QString GetLehrerSollIstSpaltenText(const TZETPlan* Plan, TZETLehrerSollIstVergleichSpalteninhalt Inhalt);

// The substitution-list entries of the objects (those of the listed teams,
// when given) over Von .. Bis; with a filter object only entries that hold
// it as room or class. False when the list is empty.
bool GetVertretungen(const TZETPlan* Plan, const TMarletDataList* Objekte, TZETPlanEintragListe* Liste,
                     const TZETDataObject* Filterobjekt, const TMarletDataList* Teams, bool MitAufsichten,
                     bool MitKlassenfehlzeiten, bool NurVeroeffentlichte, TZETDateTime Von, TZETDateTime Bis);
bool GetObjektVertretungen(const TZETDataObject* Objekt, TZETPlanEintragListe* Liste,
                           const TZETDataObject* Filterobjekt, const TMarletDataList* Teams, bool MitAufsichten,
                           bool MitKlassenfehlzeiten, bool NurVeroeffentlichte, TZETDateTime Von, TZETDateTime Bis);

// Modus: 0 and 1 take every change (1 leaves moved-away records and
// messages out), 2 only open ones, 3 only the others.
bool SammleVertretungsplanEintraege(const TZETPlan* Plan, const TMarletDataList* Objekte,
                                    TZETPlanEintragListe* Liste, bool MitAufsichten, bool MitKlassenFehlen,
                                    bool NurVeroeffentlichte, int32_t Modus, TZETDateTime Von, TZETDateTime Bis);
bool SammleAufsichtsEintraege(const TMarletDataList* Lehrerliste, int32_t Modus, TZETPlanEintragListe* Liste,
                              TZETDateTime Von, TZETDateTime Bis);
bool SammleKlassenFehlzeitEintraege(const TMarletDataList* Klassenliste, TZETPlanEintragListe* Liste,
                                    bool Zuschneiden, TZETDateTime Von, TZETDateTime Bis);

// An entry over several rows of its time frame becomes one entry per row.
// Plan is any object of the plan.
void SplitPlaneintraege(const TZETDataObject* Plan, TZETPlanEintragListe* Liste);

// Modus 2: entries missing the object as teacher; 1: bringing it as new
// teacher; 0: missing it as class (not additional lessons or messages).
void FilterPlaneintraegeNachObjekt(uint8_t Modus, const TZETDataObject* Objekt, TZETPlanEintragListe* Liste);
void EntferneGanztaegigeMitteilungen(TZETPlanEintragListe* Liste);
void EntferneNichtKlassenEintraege(TZETPlanEintragListe* Liste);
void EntferneFehlendeKlassen(TZETPlanEintragListe* Liste);
void EntferneFehlendeKlassenAusserAuswahl(const platform::TPrintSelection* Auswahl, TZETPlanEintragListe* Liste);
