#pragma once
// The base classes of every plan object and the back-references between
// them. Lessons and appointments point forward at master data (subject,
// classes, teachers, rooms, students, resources), absences at a teacher,
// class or room; each schedulable object keeps the reverse lists (its
// lessons and its absences) so that plan logic finds them without a search.
// The list hooks and routines below keep both directions consistent.
#include <QString>

#include <cstdint>

#include "plan/uDataObjects.h"
#include "plan/uDateTime.h"

class TZETAbstraktePraeferenz;
class TZETAbstraktePraeferenzenliste;
class TZETAbstrakterTermin;
class TZETAenderung;
class TZETAenderungsliste;
class TZETAnrechnung;
class TZETAnrechnungsliste;
class TZETAufgabe;
class TZETAufgabenListe;
class TZETAufsicht;
class TZETAufsichtsVertretung;
class TZETAufsichtsbereich;
class TZETAufsichtsbereichsliste;
class TZETAufsichtsliste;
class TZETAusstattung;
class TZETAusstattungsliste;
class TZETAutomatikparameter;
class TZETBesitzer;
class TZETBildungsgang;
class TZETBlock;
class TZETBlockInfo;
class TZETBlockInfoListe;
class TZETBlockliste;
class TZETDienststelle;
class TZETEinstellungen;
class TZETFach;
class TZETFachkombination;
class TZETFachkombinationEintrag;
class TZETFachkombinationeintragliste;
class TZETFachliste;
class TZETFachschwerpunkt;
class TZETFachstatus;
class TZETFarbSchluessel;
class TZETFehlgrund;
class TZETFehlzeit;
class TZETFehlzeitenliste;
class TZETGebaeude;
class TZETGebaeudeliste;
class TZETKalender;
class TZETKalenderEintragList;
class TZETKalendereintrag;
class TZETKalendereintragKategorie;
class TZETKlasse;
class TZETKlassenfehlgrund;
class TZETKlassenfehlzeit;
class TZETKlassenliste;
class TZETKlassenmerkmal;
class TZETKurswahl;
class TZETKurswahlliste;
class TZETLehrbereich;
class TZETLehrer;
class TZETLehrerSollAenderung;
class TZETLehrerSollAenderungsArt;
class TZETLehrerSollAenderungsListe;
class TZETLehrerSollAenderungsSchluessel;
class TZETLehrerSollAenderungsgrund;
class TZETLehrerfach;
class TZETLehrerfachliste;
class TZETLehrerfehlgrund;
class TZETLehrerfehlgrunddetail;
class TZETLehrerfehlzeit;
class TZETLehrerliste;
class TZETLehrertyp;
class TZETMitteilung;
class TZETMolecule;
class TZETMoleculeList;
class TZETPeriode;
class TZETPeriodenliste;
class TZETPlan;
class TZETPositionsschema;
class TZETPositionsschemata;
class TZETProfil;
class TZETRaum;
class TZETRaumaenderung;
class TZETRaumfehlgrund;
class TZETRaumfehlzeit;
class TZETRaumliste;
class TZETRaumtyp;
class TZETRessource;
class TZETRessourcenkategorie;
class TZETRessourcenliste;
class TZETRessourcenmerkmal;
class TZETRessourcenvorgabe;
class TZETRessourcenvorgaben;
class TZETRolle;
class TZETSchluessel;
class TZETSchluesselverzeichnis;
class TZETSchueler;
class TZETSchuelerliste;
class TZETSchulform;
class TZETSchulstelle;
class TZETSchultyp;
class TZETSchulzweig;
class TZETSperrung;
class TZETSperrungskategorie;
class TZETStundentafel;
class TZETStundentafelEintrag;
class TZETStundentafelEintragsliste;
class TZETStundentafelliste;
class TZETTeam;
class TZETTeamsliste;
class TZETTeilnehmer;
class TZETTeilnehmerListe;
class TZETTermin;
class TZETTermininhalt;
class TZETTermininhalte;
class TZETTerminliste;
class TZETUnterrichtsart;
class TZETUnterrichtsform;
class TZETVeranstaltung;
class TZETVeranstaltungskategorie;
class TZETVeranstaltungsliste;
class TZETVeranstaltungsmerkmal;
class TZETVertretung;
class TZETVertretungsentfall;
class TZETVertretungslehrerart;
class TZETVertretungsqualitaet;
class TZETVerzeichnisse;
class TZETZeitPraeferenzenliste;
class TZETZeitpraeferenz;
class TZETZeitpraeferenzkategorie;
class TZETZeitrahmen;
class TZETZeitrahmenliste;
class TZETZeitrahmenmarkierung;
class TZETZeitrahmenmarkierungsliste;
class TZETZeitrahmenzeile;
class TZETZeitrahmenzeilenliste;
class TZETZeitraum;
class TZETZeitraumliste;
class TZETZusatzAenderung;
class TZETZusatzunterricht;
class TZETZuweisung;
class TZETZuweisungsliste;

// A code that another object of the same list already has, refused when it
// arrives by the playback of server changes: a semantic conflict, so that
// the playback rolls the whole log back.
class EZETKuerzelConflict : public EMarletDataConflict
{
public:
    explicit EZETKuerzelConflict(const QString& AMessage)
        : EMarletDataConflict(TMarletDataConflictType::ctSemanticConflict, AMessage) {}
};

// Stores Value and reports the change when it differs from the field.
template <class T, class V>
inline bool ZETSetField(TZETDataObject* AnObject, T& AField, const V& Value)
{
    if (AField == Value)
        return false;
    AField = Value;
    AnObject->Change();
    return true;
}

class TZETBasisObject : public TZETDataObject
{
    MARLET_ABSTRACT_DATA_CLASS(TZETBasisObject, TZETDataObject, "TZETBasisObject")
public:
    // The storage of the object when it is a plan, else none.
    TZETPlan* Plan() const;
    void Change() override;

protected:
    TZETBasisObject() = default;
    // True when the object belongs to a plan that is not being cleared:
    // only then does releasing it clean up the references to it.
    bool NeedsReleaseCleanup() const;
};

// Master data: everything with a code and a name.
class TZETStammobjekt : public TZETBasisObject
{
    MARLET_ABSTRACT_DATA_CLASS(TZETStammobjekt, TZETBasisObject, "TZETStammobjekt")
public:
    const QString& Kuerzel() const { return FKuerzel; }
    void SetKuerzel(const QString& Value) { ZETSetField(this, FKuerzel, Value); }
    const QString& Bezeichnung() const { return FBezeichnung; }
    void SetBezeichnung(const QString& Value) { ZETSetField(this, FBezeichnung, Value); }
    int32_t HalvikID() const { return FHalvikID; }
    void SetHalvikID(int32_t Value) { ZETSetField(this, FHalvikID, Value); }
    const QString& OrvaneID() const { return FOrvaneID; }
    void SetOrvaneID(const QString& Value) { ZETSetField(this, FOrvaneID, Value); }

    // The time frame that governs the object: the plan settings' one.
    virtual TZETZeitrahmen* Timeframe() const;
    QString PublicClassName() const { return GetPublicClassName(); }

    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;
    // A code that another object of the same list already has is refused
    // when it arrives by playback.
    void AfterPlayback(int AKind, TMarletDataList* AList) override;

protected:
    TZETStammobjekt() = default;
    // Removes the references that calendar entries, tasks and changes of
    // the plan hold to this object.
    void RemoveReferencesToSelf();

private:
    QString FKuerzel;
    QString FBezeichnung;
    int32_t FHalvikID = 0;
    QString FOrvaneID;
};

// The six schedulable kinds: class, teacher, room, subject, student, resource.
class TZETPlanobjekt : public TZETStammobjekt
{
    MARLET_ABSTRACT_DATA_CLASS(TZETPlanobjekt, TZETStammobjekt, "TZETPlanobjekt")
public:
    static constexpr int32_t NoColor = 536870911;

    const QString& Bemerkung() const { return FBemerkung; }
    void SetBemerkung(const QString& Value) { ZETSetField(this, FBemerkung, Value); }
    int32_t Farbe() const { return FFarbe; }
    void SetFarbe(int32_t Value) { ZETSetField(this, FFarbe, Value); }
    // Back-references: the lessons that concern this object.
    TZETVeranstaltungsliste* Veranstaltungen() const { return FVeranstaltungen; }
    void SetVeranstaltungen(const TZETVeranstaltungsliste* Value);
    double VertretungsplanAenderung() const { return FVertretungsplanAenderung; }
    void SetVertretungsplanAenderung(double Value) { ZETSetField(this, FVertretungsplanAenderung, Value); }
    TZETZeitPraeferenzenliste* Zeitpraeferenzen() const { return FZeitpraeferenzen; }
    void SetZeitpraeferenzen(const TZETZeitPraeferenzenliste* Value);
    bool NichtVerfuegbar() const { return FNichtVerfuegbar; }
    void SetNichtVerfuegbar(bool Value) { ZETSetField(this, FNichtVerfuegbar, Value); }
    bool KeineStatistik() const { return FKeineStatistik; }
    void SetKeineStatistik(bool Value) { ZETSetField(this, FKeineStatistik, Value); }
    bool KeinHalvikAbgleich() const { return FKeinHalvikAbgleich; }
    void SetKeinHalvikAbgleich(bool Value) { ZETSetField(this, FKeinHalvikAbgleich, Value); }
    bool KeineAufsicht() const { return FKeineAufsicht; }
    void SetKeineAufsicht(bool Value) { ZETSetField(this, FKeineAufsicht, Value); }
    // Back-references: the absences of this object, kept sorted.
    TZETFehlzeitenliste* Fehlzeiten() const { return FFehlzeiten; }
    void SetFehlzeiten(const TZETFehlzeitenliste* Value);
    TZETZeitrahmen* Zeitrahmen() const { return FZeitrahmen; }
    void SetZeitrahmen(TZETZeitrahmen* Value) { ZETSetField(this, FZeitrahmen, Value); }

    // A lesson (or the lesson of an appointment) now concerns this object.
    void AddReference(TZETDataObject* V);
    // A lesson, appointment or absence no longer refers to this object.
    void RemoveReference(TZETDataObject* V);

    TZETZeitrahmen* Timeframe() const override;
    void Assign(const TMarletObject* AnObject) override;
    void FreeProperties() override;
    void InitProperties() override;
    void ReadProperties(TMarletDataObjectReader& AReader) override;
    void WriteProperties(TMarletDataObjectWriter& AWriter) override;

protected:
    TZETPlanobjekt() = default;

private:
    QString FBemerkung;
    int32_t FFarbe = NoColor;
    TZETVeranstaltungsliste* FVeranstaltungen = nullptr;
    double FVertretungsplanAenderung = 0;
    TZETZeitPraeferenzenliste* FZeitpraeferenzen = nullptr;
    bool FNichtVerfuegbar = false;
    bool FKeineStatistik = false;
    bool FKeinHalvikAbgleich = false;
    bool FKeineAufsicht = false;
    TZETFehlzeitenliste* FFehlzeiten = nullptr;
    TZETZeitrahmen* FZeitrahmen = nullptr;
};

// A list of master objects. Inside a lesson or an appointment its hooks keep
// the back-references of the items current; elsewhere they do nothing.
class TZETStammobjektliste : public TZETDataList
{
    MARLET_DATA_CLASS(TZETStammobjektliste, TZETDataList, "TZETStammobjektliste")
public:
    TZETStammobjekt* GetItem(int32_t Index) const override;
    using TMarletDataList::Contains;
    using TMarletDataList::Find;
    // The first item other than ExcludeObject whose code (blanks removed)
    // equals the text; with Partial a longer code matches by its beginning.
    TZETStammobjekt* Find(const QString& EinKuerzel, bool Partial = false, bool CaseSensitive = false,
                          const TZETStammobjekt* ExcludeObject = nullptr) const;
    bool Contains(const QString& EinKuerzel, bool CaseSensitive = false,
                  const TZETStammobjekt* ExcludeObject = nullptr) const;
    // The object a web address names: by code, by URL-encoded code, by GUID text.
    TZETStammobjekt* WebFind(const QString& EinKuerzel, bool CaseSensitive = false) const;
    TZETStammobjekt* FindHalvikID(int32_t AHalvikID) const;
    // "Neu1", "Neu2" ...: the first that no item carries.
    QString GetUniqueKuerzel() const;
    // False when an item other than S has exactly the code NewName.
    bool Validate(const TZETStammobjekt* S, const QString& NewName) const;
    // Removes every item of AClass or a subclass (freeing it in an owning list).
    void ClearAll(TMarletDataClass AClass);

    void AfterInsert(int32_t Index) override;
    void BeforeClear() override;
    void BeforeDelete(int32_t Index) override;

protected:
    TZETStammobjektliste() = default;
};

class TZETPlanobjektliste : public TZETStammobjektliste
{
    MARLET_DATA_CLASS(TZETPlanobjektliste, TZETStammobjektliste, "TZETPlanobjektliste")
public:
    TZETPlanobjekt* GetItem(int32_t Index) const override;

protected:
    TZETPlanobjektliste() = default;
};

// Routines of the back-reference machinery. Basis is the object that holds
// forward references: a lesson, an appointment or an absence.
bool TerminBetrifftPlanobjekt(const TZETTermin* ATermin, const TZETDataObject* AnItem);
bool VeranstaltungBetrifftPlanobjekt(const TZETVeranstaltung* AVeranstaltung, const TZETDataObject* AnItem,
                                     const TZETTermin* Excluded);
void AddPlanReference(TZETDataObject* Basis, TZETDataObject* AnItem);
void RemovePlanReference(TZETDataObject* Basis, TZETDataObject* AnItem);
void RemovePlanReferences(TZETDataObject* Basis, const TMarletDataList* AList);
void ReplaceReference(TZETDataObject* Basis, TZETDataObject* OldObject, TZETDataObject* NewObject);
void ReplaceReferences(TZETDataObject* Basis, const TMarletDataList* OldList, const TMarletDataList* NewList);
QString GetStammobjektKuerzel(const TZETStammobjekt* AnObject);

// The item of AList whose user name (read through UserNameOf) equals
// AUserName, other than ExcludeObject; the login lookup of the lists of
// classes, students, teachers and rooms.
template <class T>
T* FindByUserName(const TMarletDataList* AList, const QString& AUserName, bool CaseSensitive,
                  const T* ExcludeObject, const QString& (T::*UserNameOf)() const)
{
    const Qt::CaseSensitivity cs = CaseSensitive ? Qt::CaseSensitive : Qt::CaseInsensitive;
    for (int32_t i = 0; i < AList->Count(); ++i) {
        T* item = CheckedDataCast<T>(AList->Item(i));
        if (item != ExcludeObject && (item->*UserNameOf)().compare(AUserName, cs) == 0)
            return item;
    }
    return nullptr;
}
