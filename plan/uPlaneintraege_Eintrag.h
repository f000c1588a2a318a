#pragma once
// The plan entry: one occurrence of a lesson appointment, a supervision, a
// change without appointment or an assignment on one date for one plan
// object, with the effective, new and missing objects after its change.
// Entries are never stored; they refer to plan objects and never own them.
// The entry list owns its entries and sorts them by the comparers below.
#include <QString>

#include <cstdint>
#include <vector>

#include "foundation/MarletClasses.h"
#include "foundation/MarletLists.h"
#include "plan/uDateTime.h"

class TMarletDataList;
struct TMarletDataClassInfo;
class TZETAenderung;
class TZETAenderungsliste;
class TZETAufsicht;
class TZETFach;
class TZETFachliste;
class TZETFehlzeit;
class TZETFehlzeitenliste;
class TZETKlassenliste;
class TZETLehrerliste;
class TZETPlanobjekt;
class TZETRaumliste;
class TZETSchuelerliste;
class TZETTermin;
class TZETTerminliste;
class TZETVeranstaltung;
class TZETVertretung;
class TZETZeitrahmen;
class TZETZuweisung;

class TZETPlaneintrag : public TMarletObject
{
    MARLET_CLASS(TZETPlaneintrag, TMarletObject)
public:
    TZETPlaneintrag() = default;
    ~TZETPlaneintrag() override;

    TZETAufsicht* Aufsicht() const { return FAufsicht; }
    void SetAufsicht(TZETAufsicht* Value) { FAufsicht = Value; }
    TZETTermin* Termin() const { return FTermin; }
    void SetTermin(TZETTermin* Value) { FTermin = Value; }

    // The sixteen reference lists; a setter copies the given list's items
    // into the entry's own list. Most entries fill four of them, so a list
    // is made when first asked for through a non-const entry; read through
    // a const entry, a list not made yet is the empty list of its class
    // that all entries share (reached as const only, so never written).
    TZETKlassenliste* Klassen() { return FKlassen ? FKlassen : MacheKlassen(); }
    const TZETKlassenliste* Klassen() const { return FKlassen ? FKlassen : LeereKlassen(); }
    void SetKlassen(const TMarletDataList* Value);
    TZETLehrerliste* Lehrer() { return FLehrer ? FLehrer : MacheLehrer(); }
    const TZETLehrerliste* Lehrer() const { return FLehrer ? FLehrer : LeereLehrer(); }
    void SetLehrer(const TMarletDataList* Value);
    TZETFachliste* Faecher() { return FFaecher ? FFaecher : MacheFaecher(); }
    const TZETFachliste* Faecher() const { return FFaecher ? FFaecher : LeereFaecher(); }
    void SetFaecher(const TMarletDataList* Value);
    TZETRaumliste* Raeume() { return FRaeume ? FRaeume : MacheRaeume(); }
    const TZETRaumliste* Raeume() const { return FRaeume ? FRaeume : LeereRaeume(); }
    void SetRaeume(const TMarletDataList* Value);
    TZETSchuelerliste* Schueler() { return FSchueler ? FSchueler : MacheSchueler(); }
    const TZETSchuelerliste* Schueler() const { return FSchueler ? FSchueler : LeereSchueler(); }
    void SetSchueler(const TMarletDataList* Value);
    TZETRaumliste* NeueRaeume() { return FNeueRaeume ? FNeueRaeume : MacheNeueRaeume(); }
    const TZETRaumliste* NeueRaeume() const { return FNeueRaeume ? FNeueRaeume : LeereNeueRaeume(); }
    void SetNeueRaeume(const TMarletDataList* Value);
    TZETFachliste* NeueFaecher() { return FNeueFaecher ? FNeueFaecher : MacheNeueFaecher(); }
    const TZETFachliste* NeueFaecher() const { return FNeueFaecher ? FNeueFaecher : LeereNeueFaecher(); }
    void SetNeueFaecher(const TMarletDataList* Value);
    TZETKlassenliste* NeueKlassen() { return FNeueKlassen ? FNeueKlassen : MacheNeueKlassen(); }
    const TZETKlassenliste* NeueKlassen() const { return FNeueKlassen ? FNeueKlassen : LeereNeueKlassen(); }
    void SetNeueKlassen(const TMarletDataList* Value);
    TZETLehrerliste* NeueLehrer() { return FNeueLehrer ? FNeueLehrer : MacheNeueLehrer(); }
    const TZETLehrerliste* NeueLehrer() const { return FNeueLehrer ? FNeueLehrer : LeereNeueLehrer(); }
    void SetNeueLehrer(const TMarletDataList* Value);
    TZETFachliste* FehlendeFaecher() { return FFehlendeFaecher ? FFehlendeFaecher : MacheFehlendeFaecher(); }
    const TZETFachliste* FehlendeFaecher() const { return FFehlendeFaecher ? FFehlendeFaecher : LeereFehlendeFaecher(); }
    void SetFehlendeFaecher(const TMarletDataList* Value);
    TZETKlassenliste* FehlendeKlassen() { return FFehlendeKlassen ? FFehlendeKlassen : MacheFehlendeKlassen(); }
    const TZETKlassenliste* FehlendeKlassen() const { return FFehlendeKlassen ? FFehlendeKlassen : LeereFehlendeKlassen(); }
    void SetFehlendeKlassen(const TMarletDataList* Value);
    TZETLehrerliste* FehlendeLehrer() { return FFehlendeLehrer ? FFehlendeLehrer : MacheFehlendeLehrer(); }
    const TZETLehrerliste* FehlendeLehrer() const { return FFehlendeLehrer ? FFehlendeLehrer : LeereFehlendeLehrer(); }
    void SetFehlendeLehrer(const TMarletDataList* Value);
    TZETRaumliste* FehlendeRaeume() { return FFehlendeRaeume ? FFehlendeRaeume : MacheFehlendeRaeume(); }
    const TZETRaumliste* FehlendeRaeume() const { return FFehlendeRaeume ? FFehlendeRaeume : LeereFehlendeRaeume(); }
    void SetFehlendeRaeume(const TMarletDataList* Value);
    TZETTerminliste* Compressed() { return FCompressed ? FCompressed : MacheCompressed(); }
    const TZETTerminliste* Compressed() const { return FCompressed ? FCompressed : LeereCompressed(); }
    void SetCompressed(const TMarletDataList* Value);
    TZETAenderungsliste* Aenderungen() { return FAenderungen ? FAenderungen : MacheAenderungen(); }
    const TZETAenderungsliste* Aenderungen() const { return FAenderungen ? FAenderungen : LeereAenderungen(); }
    void SetAenderungen(const TMarletDataList* Value);
    TZETFehlzeitenliste* Fehlzeiten() { return FFehlzeiten ? FFehlzeiten : MacheFehlzeiten(); }
    const TZETFehlzeitenliste* Fehlzeiten() const { return FFehlzeiten ? FFehlzeiten : LeereFehlzeiten(); }
    void SetFehlzeiten(const TMarletDataList* Value);

    TZETZuweisung* Zuweisung() const { return FZuweisung; }
    void SetZuweisung(TZETZuweisung* Value) { FZuweisung = Value; }
    TZETDateTime Start() const { return FStart; }
    void SetStart(TZETDateTime Value) { FStart = Value; }
    TZETDateTime Finish() const { return FFinish; }
    void SetFinish(TZETDateTime Value) { FFinish = Value; }
    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { FBemerkung = Value; }
    bool Changes() const { return FChanges; }
    void SetChanges(bool Value) { FChanges = Value; }
    bool Shadow() const { return FShadow; }
    void SetShadow(bool Value) { FShadow = Value; }
    bool Mirror() const { return FMirror; }
    void SetMirror(bool Value) { FMirror = Value; }
    bool Missing() const { return FMissing; }
    void SetMissing(bool Value) { FMissing = Value; }
    bool KlasseFehlt() const { return FKlasseFehlt; }
    void SetKlasseFehlt(bool Value) { FKlasseFehlt = Value; }
    TZETWeeks Wochen() const { return FWochen; }
    void SetWochen(TZETWeeks Value) { FWochen = Value; }
    int32_t WochenSortIndex() const { return FWochenSortIndex; }
    void SetWochenSortIndex(int32_t Value) { FWochenSortIndex = Value; }
    TZETDateTime Modified() const { return FModified; }
    void SetModified(TZETDateTime Value) { FModified = Value; }
    int32_t SidebySide() const { return FSidebySide; }
    void SetSidebySide(int32_t Value) { FSidebySide = Value; }
    int32_t SidebyIndex() const { return FSidebyIndex; }
    void SetSidebyIndex(int32_t Value) { FSidebyIndex = Value; }
    int32_t TopIndex() const { return FTopIndex; }
    void SetTopIndex(int32_t Value) { FTopIndex = Value; }
    TZETPlanobjekt* Planobjekt() const { return FPlanobjekt; }
    void SetPlanobjekt(TZETPlanobjekt* Value) { FPlanobjekt = Value; }

    // Empties the lists and resets the entry; Changes, Start, Finish,
    // TopIndex and Planobjekt stay.
    void Clear();
    // Drops what a change made of the entry: the new and missing lists, the
    // absences, the changes, the assignment, Shadow and Changes.
    void ResetAnderung();
    // Copies everything but Changes from another plan entry.
    void Assign(const TMarletObject* Source) override;

    TZETAenderung* Aenderung() const;
    TZETFehlzeit* Fehlzeit() const;
    TZETVertretung* Vertretung() const;
    TZETAenderung* GetAenderung(const TZETFehlzeit* AFehlzeit) const;
    TZETVeranstaltung* Veranstaltung() const;
    TZETFach* Fach() const;
    TZETZeitrahmen* Zeitrahmen() const;
    bool Geaendert() const;
    bool StatistikRelevant() const;
    float Lektionen() const;
    QString LessonArt() const;

private:
    TZETKlassenliste* MacheKlassen();
    TZETLehrerliste* MacheLehrer();
    TZETFachliste* MacheFaecher();
    TZETRaumliste* MacheRaeume();
    TZETSchuelerliste* MacheSchueler();
    TZETRaumliste* MacheNeueRaeume();
    TZETFachliste* MacheNeueFaecher();
    TZETKlassenliste* MacheNeueKlassen();
    TZETLehrerliste* MacheNeueLehrer();
    TZETFachliste* MacheFehlendeFaecher();
    TZETKlassenliste* MacheFehlendeKlassen();
    TZETLehrerliste* MacheFehlendeLehrer();
    TZETRaumliste* MacheFehlendeRaeume();
    TZETTerminliste* MacheCompressed();
    TZETAenderungsliste* MacheAenderungen();
    TZETFehlzeitenliste* MacheFehlzeiten();
    static const TZETKlassenliste* LeereKlassen();
    static const TZETLehrerliste* LeereLehrer();
    static const TZETFachliste* LeereFaecher();
    static const TZETRaumliste* LeereRaeume();
    static const TZETSchuelerliste* LeereSchueler();
    static const TZETRaumliste* LeereNeueRaeume();
    static const TZETFachliste* LeereNeueFaecher();
    static const TZETKlassenliste* LeereNeueKlassen();
    static const TZETLehrerliste* LeereNeueLehrer();
    static const TZETFachliste* LeereFehlendeFaecher();
    static const TZETKlassenliste* LeereFehlendeKlassen();
    static const TZETLehrerliste* LeereFehlendeLehrer();
    static const TZETRaumliste* LeereFehlendeRaeume();
    static const TZETTerminliste* LeereCompressed();
    static const TZETAenderungsliste* LeereAenderungen();
    static const TZETFehlzeitenliste* LeereFehlzeiten();

    TZETAufsicht* FAufsicht = nullptr;
    TZETTermin* FTermin = nullptr;
    TZETKlassenliste* FKlassen = nullptr;
    TZETLehrerliste* FLehrer = nullptr;
    TZETFachliste* FFaecher = nullptr;
    TZETRaumliste* FRaeume = nullptr;
    TZETSchuelerliste* FSchueler = nullptr;
    TZETRaumliste* FNeueRaeume = nullptr;
    TZETFachliste* FNeueFaecher = nullptr;
    TZETKlassenliste* FNeueKlassen = nullptr;
    TZETLehrerliste* FNeueLehrer = nullptr;
    TZETFachliste* FFehlendeFaecher = nullptr;
    TZETKlassenliste* FFehlendeKlassen = nullptr;
    TZETLehrerliste* FFehlendeLehrer = nullptr;
    TZETRaumliste* FFehlendeRaeume = nullptr;
    TZETTerminliste* FCompressed = nullptr;
    TZETZuweisung* FZuweisung = nullptr;
    TZETAenderungsliste* FAenderungen = nullptr;
    TZETFehlzeitenliste* FFehlzeiten = nullptr;
    TZETDateTime FStart = 0;
    TZETDateTime FFinish = 0;
    QString FBemerkung;
    bool FChanges = false;
    bool FShadow = false;
    bool FMirror = false;
    bool FMissing = false;
    bool FKlasseFehlt = false;
    TZETWeeks FWochen;
    int32_t FWochenSortIndex = 0;
    TZETDateTime FModified = 0;
    int32_t FSidebySide = 0;
    int32_t FSidebyIndex = 0;
    int32_t FTopIndex = 0;
    TZETPlanobjekt* FPlanobjekt = nullptr;
};

// The comparers of plan entries: negative when AnItem1 sorts first.
void ComparePlaneintraege(TMarletAbstractList* Sender, TMarletObject* AnItem1, TMarletObject* AnItem2,
                          int32_t& CompareResult);
void ComparePlaneintraegeTag(TMarletAbstractList* Sender, TMarletObject* AnItem1, TMarletObject* AnItem2,
                             int32_t& CompareResult);
void CompareKlasseZeit(TMarletAbstractList* Sender, TMarletObject* AnItem1, TMarletObject* AnItem2,
                       int32_t& CompareResult);
void CompareFach(TMarletAbstractList* Sender, TMarletObject* AnItem1, TMarletObject* AnItem2, int32_t& CompareResult);
void CompareTagKlasseZeit(TMarletAbstractList* Sender, TMarletObject* AnItem1, TMarletObject* AnItem2,
                          int32_t& CompareResult);
void CompareTagLehrerZeit(TMarletAbstractList* Sender, TMarletObject* AnItem1, TMarletObject* AnItem2,
                          int32_t& CompareResult);
void CompareVertreterZeit(TMarletAbstractList* Sender, TMarletObject* AnItem1, TMarletObject* AnItem2,
                          int32_t& CompareResult);
void CompareAufsichtWochentagZeit(TMarletAbstractList* Sender, TMarletObject* AnItem1, TMarletObject* AnItem2,
                                  int32_t& CompareResult);

// A list that owns its plan entries. The sorts are stable and make the text
// keys of each entry once per sort; the comparer stays the list's compare
// event afterwards.
class TZETPlanEintragListe : public TMarletArrayList
{
    MARLET_CLASS(TZETPlanEintragListe, TMarletArrayList)
public:
    TZETPlanEintragListe() = default;

    // Raises platform::EInvalidCast for an item that is not a plan entry.
    TZETPlaneintrag* GetItem(int32_t Index) const override;
    TZETPlaneintrag* Items(int32_t Index) const { return GetItem(Index); }
    int32_t FindTermin(const TZETTermin* ATermin) const;

    void SortDateTime();
    void SortDay();
    void SortKlasseDateTime();
    void SortFach();
    void SortTagKlasseZeit();
    void SortTagLehrerZeit();
    void SortVertreterDateTime();
    void SortAufsichtWochentagZeit();
    // Each unchanged entry of a block takes in the later entries of its
    // block (BlockeintraegeZusammenfassen).
    void BloeckeZusammenfassen();
    // Drops the entries IstDoppelterFacheintrag finds, then sorts by subject.
    void EntferneDoppelteFaecher();

    // Set by the entry builders when they stopped at the cap on entries.
    bool Gekappt() const { return FGekappt; }
    void SetGekappt(bool Value) { FGekappt = Value; }

private:
    bool FGekappt = false;
};

// The keys the order by date and time (SortDateTime) compares first: the
// start, the week sort index and whether the entry has an appointment.
struct TZETZeitordnungsSchluessel
{
    TZETDateTime Start = 0;
    int32_t WochenSortIndex = 0;
    bool MitTermin = false;
};
// Whether the order by date and time is one strict order over the list's
// entries together with entries of the keys Weitere. It is unless an entry
// with an appointment and one without share start and week sort index: the
// lessons' rails are compared only between two entries with appointments.
// Where it is, entries of those keys can be left out of the sort without
// moving any other. An item that is no entry answers false.
bool IstZeitordnungStreng(const TZETPlanEintragListe* Liste, const std::vector<TZETZeitordnungsSchluessel>& Weitere);

// The entry texts the comparers order by: the objects of the entry with the
// new ones marked "+" and the missing ones in parentheses.
QString GetPlaneintragKlassenText(const TZETPlaneintrag* Eintrag, bool Kurz);
QString GetPlaneintragLehrerText(const TZETPlaneintrag* Eintrag, bool Kurz, const QString& Namensmuster);
QString GetPlaneintragNeueLehrerText(const TZETPlaneintrag* Eintrag, bool Kurz, const QString& Namensmuster);
QString GetPlaneintragRaeumeText(const TZETPlaneintrag* Eintrag, bool Kurz);
QString GetPlaneintragFaecherText(const TZETPlaneintrag* Eintrag, bool Kurz);

// A list of the moment of the list class AClass, outside any storage and
// never looked up by ID, not owning its items. It gets no identity: drawing
// a random one costs more than most uses of such a list.
TMarletDataList* NeueArbeitsliste(const TMarletDataClassInfo* AClass);
template <class L>
L* NeueArbeitsliste()
{
    return static_cast<L*>(NeueArbeitsliste(L::StaticDataClass()));
}
